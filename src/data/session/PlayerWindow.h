/*
 * Declares the value type for a player's window, which Player holds as one of its members. Every
 * setting is optional, and a setter given nullopt clears it. The bounded settings come with a
 * constraints getter, so that code outside the class can read the limits its setter enforces.
 */
#pragma once

#include "data/session/AspectRatioMode.h"
#include "data/session/ClassMemberConstraints.h"

#include <QMetaType>

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>

namespace orlamo::session
{

// A player's window: geometry as fractions of its display's available geometry, the display's
// index (-1: none chosen), the window's own opacity and how the video fills it.
class PlayerWindow
{
public:
    // Leaves every setting unset and fills in the bounds; the bounds are not changed afterwards.
    PlayerWindow();
    PlayerWindow(const PlayerWindow&) = default;
    PlayerWindow& operator=(const PlayerWindow&) = default;
    // Declared because the destructor and copies suppress the implicit moves. Player's own
    // noexcept move relies on this one for its window.
    PlayerWindow(PlayerWindow&&) noexcept = default;
    PlayerWindow& operator=(PlayerWindow&&) noexcept = default;
    virtual ~PlayerWindow();

    // Compares doubles exactly, without tolerance, and tells unset from 0.0. The bounds are the
    // same in each window and do not affect the result.
    bool operator==(const PlayerWindow&) const = default;

    // Returns a reference into this object, as the other getters do, so it must not outlive the
    // window.
    const std::optional<AspectRatioMode>& aspectRatioMode() const;
    void aspectRatioMode(const std::optional<AspectRatioMode>& value);

    const std::optional<std::int64_t>& displayIndex() const;
    // Accepts -1 and above, otherwise throws and keeps the old index. Whether such a display
    // exists is not checked here.
    void displayIndex(const std::optional<std::int64_t>& value);
    // from_json passes these bounds to the integer reader, which checks the JSON number before the
    // setter sees it.
    const ClassMemberConstraints& displayIndexConstraints() const;

    const std::optional<double>& height() const;
    // Takes a fraction from 0.0 to 1.0, not pixels: 0.5 is half of the available height.
    void height(const std::optional<double>& value);
    const ClassMemberConstraints& heightConstraints() const;

    const std::optional<double>& opacity() const;
    void opacity(const std::optional<double>& value);
    const ClassMemberConstraints& opacityConstraints() const;

    const std::optional<double>& width() const;
    void width(const std::optional<double>& value);
    const ClassMemberConstraints& widthConstraints() const;

    const std::optional<double>& x() const;
    // Limited to 0.0 to 1.0 like the sizes; 1.2 throws ValueTooHighException.
    void x(const std::optional<double>& value);
    const ClassMemberConstraints& xConstraints() const;

    const std::optional<double>& y() const;
    void y(const std::optional<double>& value);
    const ClassMemberConstraints& yConstraints() const;

private:
    std::optional<AspectRatioMode> m_aspectRatioMode;
    std::optional<std::int64_t> m_displayIndex;
    // Each bounded member has its own constraints object, so one limit can be changed in the
    // constructor without touching the others.
    ClassMemberConstraints m_displayIndexConstraints;
    std::optional<double> m_height;
    ClassMemberConstraints m_heightConstraints;
    std::optional<double> m_opacity;
    ClassMemberConstraints m_opacityConstraints;
    std::optional<double> m_width;
    ClassMemberConstraints m_widthConstraints;
    std::optional<double> m_x;
    ClassMemberConstraints m_xConstraints;
    std::optional<double> m_y;
    ClassMemberConstraints m_yConstraints;
};

// Writes all seven keys, so an unset member is visible as null.
void to_json(nlohmann::json& json, const PlayerWindow& window);
// Any value that is not an object reads as a window with every member unset.
void from_json(const nlohmann::json& json, PlayerWindow& window);

} // namespace orlamo::session

// Lets Qt carry the type in a QVariant, which needs its public default constructor and copies.
Q_DECLARE_METATYPE(orlamo::session::PlayerWindow)
Q_DECLARE_METATYPE(orlamo::session::PlayerWindow*)
