#pragma once

#include <QObject>
#include <QPointer>

#include <concepts>
#include <utility>

namespace orlamo
{

// Creates a QObject from the arguments and hands it back guarded; ownership stays with its Qt
// parent when one is among the arguments, else with whoever takes it.
template <typename T, typename... Args>
    requires std::derived_from<T, QObject>
QPointer<T> makeQPointer(Args&&... args)
{
    return QPointer<T>(new T(std::forward<Args>(args)...));
}

} // namespace orlamo
