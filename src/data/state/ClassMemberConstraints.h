#pragma once

#include <cstdint>
#include <optional>

namespace orlamo::state
{

// Limits of one member of a state-layer record; only the integer bounds are checked here.
class ClassMemberConstraints
{
public:
    ClassMemberConstraints() = default;
    ClassMemberConstraints(const ClassMemberConstraints&) = default;
    ClassMemberConstraints& operator=(const ClassMemberConstraints&) = default;
    virtual ~ClassMemberConstraints();

    static ClassMemberConstraints integerRange(std::optional<std::int64_t> minimum, std::optional<std::int64_t> maximum);

    bool operator==(const ClassMemberConstraints&) const = default;

    std::optional<std::int64_t> minInt;
    std::optional<std::int64_t> maxInt;
    std::optional<double> minDouble;
    std::optional<double> maxDouble;
};

} // namespace orlamo::state
