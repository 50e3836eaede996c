// A program run in a pseudo-terminal, as a user at a real terminal meets
// it: keys typed, the screen's bytes read, the terminal's modes inspected.
#pragma once

#include <sys/types.h>
#include <termios.h>

#include <string>
#include <vector>

namespace testing_support {

class PtySession {
 public:
  PtySession() = default;
  PtySession(const PtySession&) = delete;
  PtySession& operator=(const PtySession&) = delete;
  ~PtySession();  // kills the program if it still runs

  // Starts `program` in a new pseudo-terminal of that size, with TERM set
  // to xterm-256color and `env` (NAME=VALUE) added, in `directory` when
  // one is given. False when it cannot be started.
  bool start(const std::string& program, const std::vector<std::string>& env = {},
             const std::string& directory = "", int columns = 100, int rows = 30);

  // Before start: the program's standard error goes to a pipe of its own,
  // collected in err(), instead of to the terminal.
  void keep_standard_error_apart() { err_apart_ = true; }

  // Types bytes at the keyboard ("\r" is Enter, "\x03" is Ctrl+C).
  void send(const std::string& keys);

  // Reads until the output holds `text` (counting from `from`), or the time
  // runs out, or the program closes the terminal. True when it was seen.
  bool wait_for(const std::string& text, double seconds, std::size_t from = 0);

  // Waits up to `milliseconds` for output and takes all there is: the
  // number of bytes taken, or -1 once the program has closed the terminal.
  int take_output(int milliseconds);

  // Whether the program has ended, without waiting; wait_exit(0) then gives
  // its status.
  bool has_exited();

  // Whether the program sleeps waiting for its standard input: in a read
  // of it, or in a poll of it alone (a key wait polls before it reads). A
  // program preempted just after taking its input still shows the call,
  // but runs: that is no wait.
  bool waits_for_input() const;

  // How many typed bytes the program has not read yet, or -1. From the
  // first call on, the session holds the terminal's own end open, so that
  // its end shows in has_exited() rather than as a closed terminal.
  int unread_keys();

  // Reads until the program has ended, up to `seconds`; then its exit
  // status (or -1), its ending signal in `signal` (or 0).
  int wait_exit(double seconds, int* signal = nullptr);

  // The terminal's current modes, as the program leaves or sets them.
  termios modes() const;
  // The modes the terminal had before the program started.
  const termios& initial_modes() const { return initial_modes_; }

  // Waits until the program has switched the terminal to raw mode (no line
  // editing, no echo), as during a key wait; false when it does not within
  // `seconds`. A key typed before that would be echoed.
  bool wait_for_raw_mode(double seconds) const;

  // Sends a signal to the program.
  void kill_with(int signal_number);

  // Sends a signal to the terminal's foreground process group, as a
  // `kill -SIG` from another terminal would reach the job that runs.
  void signal_foreground(int signal_number);

  const std::string& output() const { return output_; }
  const std::string& err() const { return err_; }
  pid_t pid() const { return pid_; }

 private:
  bool read_some(int milliseconds);
  void take_err();

  int master_ = -1;
  termios initial_modes_{};
  pid_t pid_ = -1;
  bool exited_ = false;
  int status_ = 0;
  std::string output_;
  bool err_apart_ = false;
  int err_fd_ = -1;     // the read end of standard error's pipe
  int keys_fd_ = -1;    // the terminal's own end, to count unread keys
  std::string err_;
};

// Whether two sets of terminal modes are the same in every flag and in the
// special characters that line editing uses.
bool same_modes(const termios& a, const termios& b);

}  // namespace testing_support
