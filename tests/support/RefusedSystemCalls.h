#pragma once

// Runs part of a test as on a system that lacks, or refuses, a system call the program would use:
// in a child process whose system calls are filtered (seccomp), so that the program takes its own
// way around the refusal there, as it would on such a system.

#include <functional>
#include <initializer_list>

namespace quorvane::test {

enum class Refused {
    // getxattrat, which reads an extended attribute relative to a folder (Linux 6.13 and later):
    // the system answers that it has no such call.
    RelativeAttributeReads,
    // Starting a thread: the system answers that it cannot start one now.
    Threads,
};

// Runs `body` in a child process on which the system refuses each of `refused`. Failures of the
// body's assertions are printed by the child; the calling test fails when there was any, or when the
// child did not end normally. False when the system lets no filter be set here (nothing ran: the
// caller skips).
bool runRefusing(std::initializer_list<Refused> refused, const std::function<void()>& body);

} // namespace quorvane::test
