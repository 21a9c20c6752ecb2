#pragma once

#include <QString>

namespace fb {
class Error;
}

namespace guard {

// A database error a clerk can cause, explained in one Indonesian sentence chosen by the
// status vector's error codes, with the server's own text kept below it for whoever
// looks into the matter. An error with none of those codes keeps the server's text alone.
QString explainedServerError(const fb::Error &error);

// The sentence alone; empty when the codes say nothing a clerk can act on.
QString explanationFor(const fb::Error &error);

} // namespace guard
