#include "framework/standard_streams.hpp"

#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <initializer_list>
#endif

namespace framework {

void open_missing_standard_streams() noexcept {
#ifndef _WIN32
    for (const int descriptor : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
        if (::fcntl(descriptor, F_GETFD) >= 0 || errno != EBADF) continue;
        const int opened = ::open("/dev/null", descriptor == STDIN_FILENO ? O_RDONLY : O_WRONLY);
        // Without a null device the descriptor stays closed; nothing better can be done.
        if (opened < 0 || opened == descriptor) continue;
        ::dup2(opened, descriptor);
        ::close(opened);
    }
#endif
}

}  // namespace framework
