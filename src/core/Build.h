/*
 * Compile-time text constants naming the program; the build must define the version macro as a
 * string.
 */
#pragma once

namespace orlamo::build
{

inline constexpr const char* Name = "orlamo";
inline constexpr const char* Version = ORLAMO_VERSION;
inline constexpr const char* Description = "Orlamo overlay media player";
inline constexpr const char* QMLMainModuleFullName = "Orlamo.Main";

} // namespace orlamo::build
