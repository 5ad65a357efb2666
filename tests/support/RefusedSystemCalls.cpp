#include "support/RefusedSystemCalls.h"

#include <cerrno>
#include <cstddef>
#include <gtest/gtest.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sched.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace quorvane::test {

namespace {

constexpr int kNoFilter = 77;

#if defined(__x86_64__) || defined(__aarch64__)
constexpr unsigned kGetXattrAt = 464;
constexpr unsigned kClone3 = 435;
#endif

// Installs a filter on the calling thread and every thread it starts later; false when it cannot.
bool installFilter(std::initializer_list<Refused> refused)
{
#if defined(__x86_64__) || defined(__aarch64__)
    std::vector<sock_filter> program;
    const auto load = [&](unsigned offset) { program.push_back(BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offset)); };
    // Answers `error` when the loaded word equals `value`, else goes on with the next test.
    const auto refuseIf = [&](unsigned value, unsigned error) {
        program.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, value, 0, 1));
        program.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | error));
    };
    for (const Refused call : refused) {
        load(offsetof(seccomp_data, nr));
        if (call == Refused::RelativeAttributeReads) {
            refuseIf(kGetXattrAt, ENOSYS);
        } else {
            // clone3 is not there, so the C library falls back to clone; a clone that starts a thread
            // (CLONE_THREAD in its flags, the first argument's low word) is refused. A fork is not.
            refuseIf(kClone3, ENOSYS);
            program.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_clone, 0, 3));
            load(offsetof(seccomp_data, args[0]));
            program.push_back(BPF_JUMP(BPF_JMP | BPF_JSET | BPF_K, CLONE_THREAD, 0, 1));
            program.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | EAGAIN));
        }
    }
    program.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
    sock_fprog filter{static_cast<unsigned short>(program.size()), program.data()};
    return ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
           ::syscall(SYS_seccomp, SECCOMP_SET_MODE_FILTER, 0, &filter) == 0;
#else
    (void)refused;
    return false;
#endif
}

} // namespace

bool runRefusing(std::initializer_list<Refused> refused, const std::function<void()>& body)
{
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t child = ::fork();
    if (child < 0) {
        ADD_FAILURE() << "fork failed";
        return true;
    }
    if (child == 0) {
        if (!installFilter(refused))
            ::_exit(kNoFilter);
        const bool failedBefore = ::testing::Test::HasFailure();
        body();
        std::fflush(stdout);
        std::fflush(stderr);
        ::_exit(::testing::Test::HasFailure() && !failedBefore ? 1 : 0);
    }
    int status = 0;
    if (::waitpid(child, &status, 0) != child) {
        ADD_FAILURE() << "the child process was lost";
        return true;
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) == kNoFilter)
        return false;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << "the part run where the system refuses calls failed (its failures are printed above)";
    return true;
}

} // namespace quorvane::test
