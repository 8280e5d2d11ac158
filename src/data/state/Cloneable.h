#pragma once

#include "data/state/MakeQPointer.h"

#include <QObject>
#include <QPointer>

namespace orlamo
{

// Duplicates a state object: a fresh T under the given parent, then the derived class decides in
// copyToClone what the duplicate inherits. The clone is neither inserted anywhere nor connected.
template <typename T>
class Cloneable
{
public:
    virtual ~Cloneable() = default;

    virtual QPointer<T> clone(QObject* parent) const
    {
        QPointer<T> fresh = makeQPointer<T>(parent);
        copyToClone(fresh.data());
        return fresh;
    }

    virtual void copyToClone(T* target) const = 0;
};

} // namespace orlamo
