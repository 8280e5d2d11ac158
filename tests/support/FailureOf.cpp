/*
 * Runs an action and sorts what it throws into a short name, so that tests can compare failures as
 * plain text. The handlers are tried from top to bottom, and the broad runtime_error stands last
 * so that it cannot take a more specific exception derived from it. An exception that fits none of
 * them passes on to the caller.
 */
#include "support/FailureOf.h"

#include "data/session/ClassMemberConstraintException.h"
#include "data/session/ValueTooHighException.h"
#include "data/session/ValueTooLowException.h"
#include "data/state/ClassMemberConstraintException.h"
#include "data/state/ValueTooHighException.h"
#include "data/state/ValueTooLowException.h"

#include <nlohmann/json.hpp>

#include <stdexcept>

namespace orlamo::test
{

QString failureOf(const std::function<void()>& action, QString& message)
{
    // Stores the text while the exception is still alive and returns the name.
    const auto kind = [&message](const std::exception& error, const char* name) {
        message = QString::fromUtf8(error.what());
        return QString::fromLatin1(name);
    };
    try {
        action();
        // Leaves message as it was, so a reused string keeps its earlier text.
        return QStringLiteral("none");
    } catch (const session::ValueTooLowException& e) {
        return kind(e, "tooLow");
    } catch (const state::ValueTooLowException& e) {
        return kind(e, "tooLow");
    } catch (const session::ValueTooHighException& e) {
        return kind(e, "tooHigh");
    } catch (const state::ValueTooHighException& e) {
        return kind(e, "tooHigh");
    } catch (const session::ClassMemberConstraintException& e) {
        return kind(e, "constraint");
    } catch (const state::ClassMemberConstraintException& e) {
        return kind(e, "constraint");
    } catch (const nlohmann::json::parse_error&) {
        return QStringLiteral("parseError");
    } catch (const nlohmann::json::type_error& e) {
        return kind(e, "typeError");
    } catch (const nlohmann::json::out_of_range& e) {
        return kind(e, "outOfRange");
    } catch (const std::runtime_error& e) {
        return kind(e, "runtimeError");
    }
}

} // namespace orlamo::test
