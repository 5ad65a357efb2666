#pragma once

#include <sys/types.h>

// The process groups of the offices the program ends itself (an office started for an instance that
// ends its office with it), so that a program stopped for good by a signal can end them on its way
// out instead of leaving them running without anyone to end them.
namespace quorvane::officegroups {

// Holds a group; a full table (more offices than any run starts) holds no more.
void add(pid_t group) noexcept;
void remove(pid_t group) noexcept;
// Sends SIGKILL to every group held. Safe to call from a signal handler.
void killAll() noexcept;

} // namespace quorvane::officegroups
