// A stand-in for the user's shell, run in a pseudo-terminal by the terminal
// fault tests; it starts the program named by JOB_PROGRAM in one of two
// ways, chosen by JOB_MODE:
//
//   stop  As a job-control shell: the program runs in a process group of its
//         own in the foreground. When it stops (Ctrl+Z), the shell takes the
//         terminal back, writes "[stopped]", reads one line from the
//         terminal (the user's "fg"), gives the terminal back, continues the
//         program and writes "[continued]".
//   head  As `PROGRAM | head -1`: the program's standard output is a pipe,
//         its first line is written to the terminal after "[head] ", then
//         the pipe is closed; standard input stays the terminal.
//   init  As a container's start: the program runs as the first process
//         (PID 1) of a new PID namespace, in the shell's process group, so
//         that Ctrl+C reaches it; the shell itself ignores Ctrl+C. Writes
//         "[no namespace]" and ends with 125 where none can be made.
//
// At the end it writes "[exit N]" or "[signal N]" and ends with N, or with
// 128 + N for a signal.
#include <sched.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

void say(const std::string& text) {
  std::string line = text + "\n";
  ssize_t ignored = write(STDOUT_FILENO, line.data(), line.size());
  (void)ignored;
}

int report(int status) {
  if (WIFSIGNALED(status)) {
    say("[signal " + std::to_string(WTERMSIG(status)) + "]");
    return 128 + WTERMSIG(status);
  }
  say("[exit " + std::to_string(WEXITSTATUS(status)) + "]");
  return WEXITSTATUS(status);
}

int as_job(const char* program) {
  signal(SIGTTOU, SIG_IGN);
  pid_t child = fork();
  if (child < 0) return 125;
  if (child == 0) {
    setpgid(0, 0);
    tcsetpgrp(STDIN_FILENO, getpid());
    signal(SIGTTOU, SIG_DFL);
    execl(program, program, static_cast<char*>(nullptr));
    _exit(127);
  }
  setpgid(child, child);
  tcsetpgrp(STDIN_FILENO, child);
  for (;;) {
    int status = 0;
    if (waitpid(child, &status, WUNTRACED) != child) return 125;
    if (!WIFSTOPPED(status)) {
      tcsetpgrp(STDIN_FILENO, getpgrp());
      return report(status);
    }
    tcsetpgrp(STDIN_FILENO, getpgrp());
    say("[stopped]");
    char c = 0;
    while (read(STDIN_FILENO, &c, 1) == 1 && c != '\n' && c != '\r') {
    }
    tcsetpgrp(STDIN_FILENO, child);
    kill(-child, SIGCONT);
    say("[continued]");
  }
}

int as_pipeline(const char* program) {
  int pipe_ends[2];
  if (pipe(pipe_ends) != 0) return 125;
  pid_t child = fork();
  if (child < 0) return 125;
  if (child == 0) {
    dup2(pipe_ends[1], STDOUT_FILENO);
    close(pipe_ends[0]);
    close(pipe_ends[1]);
    execl(program, program, static_cast<char*>(nullptr));
    _exit(127);
  }
  close(pipe_ends[1]);
  std::string first;
  char c = 0;
  while (read(pipe_ends[0], &c, 1) == 1 && c != '\n') first.push_back(c);
  close(pipe_ends[0]);
  say("[head] " + first);
  int status = 0;
  waitpid(child, &status, 0);
  return report(status);
}

int as_first_process(const char* program) {
  if (unshare(CLONE_NEWPID) != 0) {
    say("[no namespace]");
    return 125;
  }
  signal(SIGINT, SIG_IGN);
  pid_t child = fork();
  if (child < 0) return 125;
  if (child == 0) {
    signal(SIGINT, SIG_DFL);
    execl(program, program, static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  waitpid(child, &status, 0);
  return report(status);
}

}  // namespace

int main() {
  const char* program = std::getenv("JOB_PROGRAM");
  const char* mode = std::getenv("JOB_MODE");
  if (program == nullptr || mode == nullptr) return 126;
  if (std::strcmp(mode, "stop") == 0) return as_job(program);
  if (std::strcmp(mode, "head") == 0) return as_pipeline(program);
  if (std::strcmp(mode, "init") == 0) return as_first_process(program);
  return 126;
}
