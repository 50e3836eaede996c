// Child processes with piped standard streams and a time limit.
#include "process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

namespace testing_support {

// Reads and writes whole files, builds a sanitizer setting and runs a program to its end under a
// time limit. run_program forks, connects the child's standard streams to pipes or to descriptors
// from the caller, then feeds input and collects output in one poll loop. Once both output streams
// are closed or time is up, it reaps the child and fills in the result.
bool read_file(const std::string& path, std::string& bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream all;
  all << in.rdbuf();
  bytes = all.str();
  return true;
}

// A file that can't be opened gives the same empty string as an empty file; use the other overload
// to tell them apart.
std::string read_file(const std::string& path) {
  std::string bytes;
  read_file(path, bytes);
  return bytes;
}

bool write_file(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
  return out.good();
}

std::string sanitizer_env(bool keeps_memory) {
  std::string asan = "ASAN_OPTIONS=";
  if (const char* existing = std::getenv("ASAN_OPTIONS")) asan += std::string(existing) + ":";
  // Put last because the sanitizer lets a later option override an earlier one, so this choice
  // wins over the inherited value.
  return asan + (keeps_memory ? "detect_leaks=0" : "detect_leaks=1");
}

RunResult run_program(const std::string& program, const std::vector<std::string>& args,
                      const RunOptions& options) {
  RunResult result;
  int in_pipe[2], out_pipe[2], err_pipe[2];
  // Close-on-exec drops the child's spare pipe ends at execv. If it kept the write end of its own
  // input, it would never see that input end. The copies made by dup2 don't carry the flag.
  if (pipe2(in_pipe, O_CLOEXEC) != 0 || pipe2(out_pipe, O_CLOEXEC) != 0 ||
      pipe2(err_pipe, O_CLOEXEC) != 0)
    return result;
  auto start = std::chrono::steady_clock::now();
  signal(SIGPIPE, SIG_IGN);  // a program that ends early closes its input
  pid_t child = fork();
  if (child == 0) {
    dup2(options.stdin_fd >= 0 ? options.stdin_fd : in_pipe[0], 0);
    dup2(options.stdout_fd >= 0 ? options.stdout_fd : out_pipe[1], 1);
    dup2(err_pipe[1], 2);
    if (options.nonblocking_stdin) fcntl(0, F_SETFL, fcntl(0, F_GETFL) | O_NONBLOCK);
    if (options.nonblocking_stdout) fcntl(1, F_SETFL, fcntl(1, F_GETFL) | O_NONBLOCK);
    if (!options.directory.empty() && chdir(options.directory.c_str()) != 0) _exit(126);
    // putenv keeps the pointer instead of copying; the strings in options.env stay alive until
    // execv.
    for (const std::string& e : options.env) putenv(const_cast<char*>(e.c_str()));
    const rlimit memory{options.memory_limit, options.memory_limit};
    const rlimit stack{options.stack_limit, options.stack_limit};
    if (options.memory_limit != RLIM_INFINITY) setrlimit(RLIMIT_AS, &memory);
    if (options.stack_limit != RLIM_INFINITY) setrlimit(RLIMIT_STACK, &stack);
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  // The parent must give up the child's ends, or its reads would never report end of file.
  close(in_pipe[0]);
  close(out_pipe[1]);
  close(err_pipe[1]);
  // Descriptors passed in options belong to this call from here on, so the caller must not close
  // them again.
  if (options.stdin_fd >= 0) close(options.stdin_fd);
  if (options.stdout_fd >= 0) close(options.stdout_fd);
  std::thread driver;
  if (options.while_running) driver = std::thread(options.while_running);

  std::size_t written = 0;
  int in_fd = in_pipe[1];
  // A blocking write of a large input could hang here while the child is itself stuck writing
  // output that nobody reads.
  fcntl(in_fd, F_SETFL, O_NONBLOCK);
  // With no input to send, closing at once gives the child an immediate end of file.
  if (options.input.empty() || options.stdin_fd >= 0) {
    close(in_fd);
    in_fd = -1;
  }
  int out_fd = out_pipe[0], err_fd = err_pipe[0];
  if (options.stdout_fd >= 0) {
    close(out_fd);
    out_fd = -1;
  }
  auto deadline = start + std::chrono::milliseconds(
                              static_cast<long>(options.time_limit_seconds * 1000));
  // Unsent input alone doesn't keep the loop going.
  while (out_fd >= 0 || err_fd >= 0) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    // The rest is cut to whole milliseconds, so 0.9 ms left already counts as time up.
    if (left.count() <= 0) {
      result.timed_out = true;
      kill(child, SIGKILL);
      break;
    }
    pollfd fds[3];
    int n = 0;
    int out_at = -1, err_at = -1, in_at = -1;
    if (out_fd >= 0) { fds[n] = {out_fd, POLLIN, 0}; out_at = n++; }
    if (err_fd >= 0) { fds[n] = {err_fd, POLLIN, 0}; err_at = n++; }
    if (in_fd >= 0) { fds[n] = {in_fd, POLLOUT, 0}; in_at = n++; }
    int ready = poll(fds, static_cast<nfds_t>(n), static_cast<int>(left.count()));
    if (ready < 0 && errno != EINTR) break;
    char buffer[65536];
    // A hang-up also leads to a read, since data may still be in the pipe; only a read of 0 or a
    // real error closes the descriptor. Setting fd to -1 takes it out of the next poll.
    auto drain = [&](int at, int& fd, std::string& into) {
      if (at < 0 || !(fds[at].revents & (POLLIN | POLLHUP | POLLERR))) return;
      ssize_t got = read(fd, buffer, sizeof buffer);
      if (got > 0) {
        into.append(buffer, static_cast<std::size_t>(got));
      } else if (got == 0 || errno != EINTR) {
        close(fd);
        fd = -1;
      }
    };
    drain(out_at, out_fd, result.out);
    drain(err_at, err_fd, result.err);
    if (in_at >= 0 && (fds[in_at].revents & (POLLOUT | POLLERR | POLLHUP))) {
      ssize_t put = write(in_fd, options.input.data() + written, options.input.size() - written);
      if (put > 0) written += static_cast<std::size_t>(put);
      // A child that stops reading makes write fail with EPIPE, as SIGPIPE is ignored, and the
      // rest of the input is dropped.
      if ((put < 0 && errno != EAGAIN && errno != EINTR) || written == options.input.size()) {
        close(in_fd);
        in_fd = -1;
      }
    }
  }
  if (in_fd >= 0) close(in_fd);
  if (out_fd >= 0) close(out_fd);
  if (err_fd >= 0) close(err_fd);
  int status = 0;
  // A child can close its output and still run on, so the wait polls without blocking and the
  // deadline keeps applying. After a kill in the loop above, this also collects the dead child.
  while (waitpid(child, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() >= deadline) {
      result.timed_out = true;
      kill(child, SIGKILL);
      waitpid(child, &status, 0);
      break;
    }
    usleep(1000);
  }
  // The thread must be joined before its std::thread is destroyed, or the process would terminate;
  // a callback that never returns would hold up this call.
  if (driver.joinable()) driver.join();
  result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (WIFEXITED(status)) result.exit_code = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
  return result;
}

}  // namespace testing_support
