// Pseudo-terminal sessions for tests of the terminal backend.
#include "pty_session.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <sys/uio.h>
#include <pty.h>
#include <signal.h>
#include <utmp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>

#include "process.h"

namespace testing_support {
namespace {

double seconds_since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

// A program still running is killed and then waited for, so no zombie outlives the session. After
// exited_ is set the pid has been reaped and may belong to another process, so it is left alone.
PtySession::~PtySession() {
  if (pid_ > 0 && !exited_) {
    ::kill(pid_, SIGKILL);
    waitpid(pid_, &status_, 0);
  }
  if (master_ >= 0) close(master_);
  if (err_fd_ >= 0) close(err_fd_);
  if (keys_fd_ >= 0) close(keys_fd_);
}

bool PtySession::start(const std::string& program, const std::vector<std::string>& env,
                       const std::string& directory, int columns, int rows) {
  winsize size{};
  size.ws_col = static_cast<unsigned short>(columns);
  size.ws_row = static_cast<unsigned short>(rows);
  int slave = -1;
  if (openpty(&master_, &slave, nullptr, nullptr, &size) != 0) return false;
  tcgetattr(slave, &initial_modes_);  // before the program can change them
  int err_pipe[2] = {-1, -1};
  // O_CLOEXEC closes both pipe ends when the program starts. Only the copy that dup2 puts on
  // descriptor 2 survives, since dup2 does not carry the flag over.
  if (err_apart_ && pipe2(err_pipe, O_CLOEXEC) != 0) {
    close(slave);
    return false;
  }
  pid_ = fork();
  if (pid_ < 0) {
    close(slave);
    return false;
  }
  if (pid_ == 0) {
    close(master_);
    // login_tty puts the terminal on descriptors 0, 1 and 2, so the pipe can take over descriptor
    // 2 only after it.
    if (login_tty(slave) != 0) _exit(126);
    if (err_apart_) dup2(err_pipe[1], 2);
    setenv("TERM", "xterm-256color", 1);
    unsetenv("NO_COLOR");
    // putenv keeps the pointer itself, not a copy. The strings of env stay alive in the child
    // until execl replaces it.
    for (const std::string& e : env) putenv(const_cast<char*>(e.c_str()));
    if (!directory.empty() && chdir(directory.c_str()) != 0) _exit(126);
    execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
    // The parent has already returned true by then: a program that cannot be executed shows up
    // later as exit status 127, a failed login_tty or chdir as 126.
    _exit(127);
  }
  // While the parent held this end open, reading the master would not fail once the program is
  // gone.
  close(slave);
  if (err_apart_) {
    close(err_pipe[1]);
    err_fd_ = err_pipe[0];
    // take_err reads until nothing is left, and without this flag its last read would block.
    fcntl(err_fd_, F_SETFL, O_NONBLOCK);
  }
  return true;
}

// Called from every reading method, so that a program writing much to standard error does not
// stall on a full pipe.
void PtySession::take_err() {
  char buffer[4096];
  while (err_fd_ >= 0) {
    ssize_t n = read(err_fd_, buffer, sizeof buffer);
    if (n > 0) {
      err_.append(buffer, static_cast<std::size_t>(n));
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      if (n == 0) {  // every writer is gone
        close(err_fd_);
        err_fd_ = -1;
      }
      return;
    }
  }
}

int PtySession::take_output(int milliseconds) {
  take_err();
  pollfd p{master_, POLLIN, 0};
  if (poll(&p, 1, milliseconds) <= 0) return 0;
  int taken = 0;
  char buffer[4096];
  for (;;) {
    ssize_t n = read(master_, buffer, sizeof buffer);
    if (n > 0) {
      output_.append(buffer, static_cast<std::size_t>(n));
      taken += static_cast<int>(n);
      // The master is a blocking descriptor, so another read is tried only when poll reports
      // something to read.
      pollfd more{master_, POLLIN, 0};
      if (poll(&more, 1, 0) > 0) continue;
      break;
    }
    if (n < 0 && errno == EINTR) continue;
    // Bytes taken before the close are reported first; the next call then gives -1.
    if (taken == 0) taken = -1;  // EIO: the program closed the terminal
    break;
  }
  take_err();
  return taken;
}

bool PtySession::has_exited() {
  // waitpid hands over the status just once, so exited_ remembers it and status_ keeps it for
  // wait_exit.
  if (!exited_ && pid_ > 0 && waitpid(pid_, &status_, WNOHANG) == pid_) exited_ = true;
  if (exited_) take_err();
  return exited_;
}

bool PtySession::waits_for_input() const {
  const std::string proc = "/proc/" + std::to_string(pid_);
  std::string call, stat;
  if (!read_file(proc + "/syscall", call) || !read_file(proc + "/stat", stat)) return false;
  // The state letter follows the program's name in parentheses. The name may itself hold a ')', so
  // the last one counts: in "7 (a) b) S 1" the letter found is S.
  std::size_t name_end = stat.rfind(')');
  if (name_end == std::string::npos || name_end + 2 >= stat.size() || stat[name_end + 2] != 'S')
    return false;
  std::istringstream fields(call);
  std::string number, first_argument, second_argument;
  // The kernel gives the call's number in decimal and its arguments in hexadecimal, hence the
  // comparisons with "0x0" and "0x1".
  fields >> number >> first_argument >> second_argument;
  if (number == std::to_string(SYS_read)) return first_argument == "0x0";
  if (number != std::to_string(SYS_poll) && number != std::to_string(SYS_ppoll)) return false;
  // poll(fds, 1, ...): the one descriptor it waits on, read from its memory.
  if (second_argument != "0x1") return false;
  pollfd watched{};
  iovec local{&watched, sizeof watched};
  // The first argument is an address in the program's memory, not in ours, so the pollfd has to be
  // copied across.
  iovec remote{reinterpret_cast<void*>(std::stoull(first_argument, nullptr, 16)), sizeof watched};
  if (process_vm_readv(pid_, &local, 1, &remote, 1, 0) != static_cast<ssize_t>(sizeof watched))
    return false;
  return watched.fd == 0 && (watched.events & POLLIN) != 0;
}

int PtySession::unread_keys() {
  // O_NOCTTY keeps this terminal from becoming the test's own controlling terminal.
  if (keys_fd_ < 0) keys_fd_ = open(ptsname(master_), O_RDWR | O_NOCTTY | O_CLOEXEC);
  int unread = 0;
  if (keys_fd_ < 0 || ioctl(keys_fd_, FIONREAD, &unread) != 0) return -1;
  return unread;
}

// A write may take only part of the bytes, so the rest is sent in further rounds; on an error what
// remains is dropped without a report.
void PtySession::send(const std::string& keys) {
  std::size_t done = 0;
  while (done < keys.size()) {
    ssize_t n = write(master_, keys.data() + done, keys.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    done += static_cast<std::size_t>(n);
  }
}

bool PtySession::read_some(int milliseconds) {
  take_err();
  pollfd p{master_, POLLIN, 0};
  int ready = poll(&p, 1, milliseconds);
  if (ready <= 0) return ready == 0;  // nothing yet is no failure
  char buffer[4096];
  ssize_t n = read(master_, buffer, sizeof buffer);
  if (n > 0) {
    output_.append(buffer, static_cast<std::size_t>(n));
    return true;
  }
  return false;  // the program closed the terminal (EIO)
}

bool PtySession::wait_for(const std::string& text, double seconds, std::size_t from) {
  auto start = std::chrono::steady_clock::now();
  for (;;) {
    if (output_.find(text, from) != std::string::npos) return true;
    double left = seconds - seconds_since(start);
    if (left <= 0) return false;
    // The added millisecond keeps a remainder below 1 ms from becoming a poll of 0 ms, which would
    // spin.
    if (!read_some(static_cast<int>(left * 1000) + 1)) {
      return output_.find(text, from) != std::string::npos;
    }
  }
}

int PtySession::wait_exit(double seconds, int* signal) {
  auto start = std::chrono::steady_clock::now();
  while (!exited_) {
    // Output is read while waiting, because a program blocked on a full terminal would never end.
    read_some(20);
    pid_t done = waitpid(pid_, &status_, WNOHANG);
    if (done == pid_) {
      exited_ = true;
      while (read_some(20) && seconds_since(start) < seconds + 1) {
        // Once unread_keys has opened the terminal's own end, no close is seen here, so an empty
        // terminal must end the loop instead.
        pollfd p{master_, POLLIN, 0};
        if (poll(&p, 1, 0) <= 0) break;
      }
      break;
    }
    if (seconds_since(start) > seconds) break;
  }
  if (signal != nullptr) *signal = exited_ && WIFSIGNALED(status_) ? WTERMSIG(status_) : 0;
  return exited_ && WIFEXITED(status_) ? WEXITSTATUS(status_) : -1;
}

termios PtySession::modes() const {
  termios t{};
  tcgetattr(master_, &t);
  return t;
}

bool PtySession::wait_for_raw_mode(double seconds) const {
  auto start = std::chrono::steady_clock::now();
  while (seconds_since(start) < seconds) {
    if ((modes().c_lflag & (ICANON | ECHO)) == 0) return true;
    usleep(2000);
  }
  return false;
}

void PtySession::kill_with(int signal_number) {
  if (pid_ > 0 && !exited_) ::kill(pid_, signal_number);
}

void PtySession::signal_foreground(int signal_number) {
  pid_t group = tcgetpgrp(master_);
  // A negative pid addresses the whole group. Group 0 must not get through, as kill would then
  // signal the test's own group.
  if (group > 0) ::kill(-group, signal_number);
}

bool same_modes(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

}  // namespace testing_support
