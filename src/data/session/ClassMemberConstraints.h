#pragma once

#include <cstdint>
#include <optional>

namespace orlamo::session
{

// Limits of one record member; integer bounds apply to integer members, double bounds to doubles.
class ClassMemberConstraints
{
public:
    ClassMemberConstraints() = default;
    ClassMemberConstraints(const ClassMemberConstraints&) = default;
    ClassMemberConstraints& operator=(const ClassMemberConstraints&) = default;
    virtual ~ClassMemberConstraints();

    static ClassMemberConstraints integerRange(std::optional<std::int64_t> minimum, std::optional<std::int64_t> maximum);
    static ClassMemberConstraints doubleRange(std::optional<double> minimum, std::optional<double> maximum);

    bool operator==(const ClassMemberConstraints&) const = default;

    std::optional<std::int64_t> minInt;
    std::optional<std::int64_t> maxInt;
    std::optional<double> minDouble;
    std::optional<double> maxDouble;
};

} // namespace orlamo::session
