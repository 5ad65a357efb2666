#include "platform/office/OfficeGroups.h"

#include <array>
#include <atomic>
#include <csignal>

namespace quorvane::officegroups {

namespace {

std::array<std::atomic<pid_t>, 16> g_groups{};
static_assert(std::atomic<pid_t>::is_always_lock_free, "read from a signal handler");

} // namespace

void add(pid_t group) noexcept
{
    if (group <= 0)
        return;
    for (std::atomic<pid_t>& slot : g_groups) {
        pid_t empty = 0;
        if (slot.compare_exchange_strong(empty, group))
            return;
    }
}

void remove(pid_t group) noexcept
{
    if (group <= 0)
        return;
    for (std::atomic<pid_t>& slot : g_groups) {
        pid_t held = group;
        if (slot.compare_exchange_strong(held, 0))
            return;
    }
}

void killAll() noexcept
{
    for (std::atomic<pid_t>& slot : g_groups) {
        const pid_t group = slot.load();
        if (group > 0)
            ::kill(-group, SIGKILL);
    }
}

} // namespace quorvane::officegroups
