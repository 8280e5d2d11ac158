#pragma once

#include "data/session/Session.h"

#include <string>

namespace orlamo::session
{

// The text of a session document: exactly what to_json and the library's dump with an indent of
// 2 give (non-ASCII characters as UTF-8, invalid UTF-8 refused with the library's type error).
// A session of many entries has each player written on one of several threads into a text of
// its own, without one JSON value for the whole document.
class SessionDocumentWriter
{
public:
    static std::string write(const Session& session);
};

} // namespace orlamo::session
