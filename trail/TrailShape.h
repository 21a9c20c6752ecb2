#pragma once

#include <QString>

namespace fb {
class Database;
class Transaction;
} // namespace fb

// What keeps the change-trail view from reading the trail table, as a sentence for the view
// (missing, or of another shape, and how to mend it); empty when it can be read.
QString trailTableProblem(fb::Database &db, fb::Transaction &readTransaction);
