#pragma once

#include <QString>

namespace fb {
class Database;
class Transaction;
} // namespace fb

// Whether the database's session log is the table this program writes (LOG_PEMAKAI with
// the session code, the user, and start and end timestamps). Empty when it is; otherwise
// the sentence to show the person, naming what is missing or of another type.
QString sessionLogShapeProblem(fb::Database &db, fb::Transaction &readTransaction);
