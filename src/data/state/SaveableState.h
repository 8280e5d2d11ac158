#pragma once

namespace orlamo::state
{

// A state class that loads itself from a session record and writes itself back into one.
// Derived classes also declare both operations as public slots so queued signals can reach them.
template <typename Rec>
class SaveableState
{
public:
    virtual ~SaveableState() = default;

    virtual void loadSession(const Rec& record) = 0;
    virtual void saveSession(Rec* record) = 0;
};

} // namespace orlamo::state
