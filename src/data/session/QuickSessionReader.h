#pragma once

#include "data/session/Session.h"

#include <optional>
#include <string_view>

namespace orlamo::session
{

// Reads a session document from its UTF-8 bytes straight into the records, in one pass of the
// JSON library's event parser. A document of many thousand entries costs more as a JSON value
// (built, converted, destroyed) than in the parse itself.
//
// It takes a document only where it reads exactly what from_json reads from the parsed value:
// well-formed, strict JSON whose known members are each given once, of the type from_json takes
// without conversion of its own, and within their limits. For any other document it gives nothing,
// and the caller reads it the whole way, which also reports what is wrong with it.
class QuickSessionReader
{
public:
    static std::optional<Session> read(std::string_view utf8);
};

} // namespace orlamo::session
