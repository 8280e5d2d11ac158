#pragma once

#include <QString>

#include <functional>

namespace orlamo::test
{

// Runs the action and names how it failed, for tables of rejected input: "none", "tooLow",
// "tooHigh", "constraint" (the session and state constraint exceptions alike), "parseError",
// "typeError", "outOfRange" (the JSON library's), or "runtimeError". The exception's text goes to
// message, except for parse errors, whose text only names byte positions.
QString failureOf(const std::function<void()>& action, QString& message);

} // namespace orlamo::test
