/*
 * Runs a program to its end with its three standard streams on pipes and returns what it wrote and
 * its wait status. The public run functions go through start, which forks and hands back the
 * parent's pipe ends, and then collect, which owns those ends, closes them and reaps the child.
 * One poll loop serves input and both outputs together, so neither side can block the other on a
 * full pipe. A single deadline covers both the reading and the wait for the exit.
 */
#include "e2e/batch_runner.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>

#include "e2e/terminal_harness.h"

namespace e2e {
namespace {

using Clock = std::chrono::steady_clock;

// Starts `path` with `argv` in workDir, in a session of its own, with
// SIGPIPE as a shell leaves it; the three pipes' parent ends.
pid_t start(const std::string& workDir, const char* path, std::vector<std::string> argv, int& input,
            int& output, int& error) {
  int in[2];
  int out[2];
  int err[2];
  // Close-on-exec keeps the child from inheriting the parent's ends; holding the write end of its
  // own input, it would never see end of file. dup2 clears the flag on the copies.
  if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0) {
    ADD_FAILURE() << "pipe: " << std::strerror(errno);
    return -1;
  }
  // execv needs writable pointers ending in a null one; they point into argv, a by-value copy that
  // lives until the exec.
  std::vector<char*> pointers;
  for (std::string& text : argv) pointers.push_back(text.data());
  pointers.push_back(nullptr);
  const pid_t child = fork();
  if (child == 0) {
    setsid();
    // _exit leaves the test process's buffered output and exit handlers alone in the forked copy.
    // Status 123 means the folder could not be entered, 127 that the program could not be run.
    if (chdir(workDir.c_str()) != 0) _exit(123);
    dup2(in[0], STDIN_FILENO);
    dup2(out[1], STDOUT_FILENO);
    dup2(err[1], STDERR_FILENO);
    signal(SIGPIPE, SIG_DFL);
    execv(path, pointers.data());
    _exit(127);
  }
  // While the parent held these write ends open, its reads would never reach end of file.
  close(in[0]);
  close(out[1]);
  close(err[1]);
  input = in[1];
  output = out[0];
  error = err[0];
  if (child < 0) ADD_FAILURE() << "fork: " << std::strerror(errno);
  return child;
}

// Feeds the input and reads both outputs until they close or the deadline;
// standard output is closed early after `lines` line feeds when lines >= 0.
BatchRun collect(pid_t child, int input, int output, int error, std::string_view rest, int lines) {
  BatchRun run;
  struct sigaction ignore {};
  // A child that exits without reading its input must not kill the test: with SIGPIPE ignored,
  // write fails with EPIPE instead. The earlier handling is restored before returning.
  ignore.sa_handler = SIG_IGN;
  struct sigaction previous {};
  sigaction(SIGPIPE, &ignore, &previous);
  // A blocking write of a large input could hang here while the child waits for its output to be
  // read.
  fcntl(input, F_SETFL, O_NONBLOCK);
  if (rest.empty()) {
    close(input);
    input = -1;
  }
  int readers[2] = {output, error};
  std::string* sinks[2] = {&run.standardOutput, &run.standardError};
  const auto deadline = Clock::now() + kWaitTimeout;
  // Background jobs of a shell command that keep an output open hold this loop until they end too.
  while (readers[0] >= 0 || readers[1] >= 0) {
    if (Clock::now() >= deadline) {
      run.timedOut = true;
      kill(child, SIGKILL);
      break;
    }
    // poll skips negative descriptors, so setting a closed one to -1 takes it out of the watch.
    // The 50 ms limit brings the deadline check round even when nothing happens.
    pollfd watched[3] = {{readers[0], POLLIN, 0}, {readers[1], POLLIN, 0}, {input, POLLOUT, 0}};
    if (poll(watched, 3, 50) < 0 && errno != EINTR) break;
    for (int i = 0; i < 2; ++i) {
      if (readers[i] < 0 || watched[i].revents == 0) continue;
      char buffer[65536];
      // With a line limit, single bytes are read so that nothing past the last wanted line feed is
      // taken: for 2 lines of "a\nb\nc\n" the result is "a\nb\n".
      const ssize_t got = read(readers[i], buffer, i == 0 && lines >= 0 ? 1 : sizeof buffer);
      if (got > 0) {
        sinks[i]->append(buffer, static_cast<std::size_t>(got));
        if (i == 0 && lines >= 0 &&
            std::count(run.standardOutput.begin(), run.standardOutput.end(), '\n') == lines) {
          close(readers[0]);
          readers[0] = -1;
        }
      } else if (got == 0 || errno != EINTR) {
        close(readers[i]);
        readers[i] = -1;
      }
    }
    if (input >= 0 && watched[2].revents != 0) {
      const ssize_t sent = write(input, rest.data(), rest.size());
      if (sent > 0) rest.remove_prefix(static_cast<std::size_t>(sent));
      // EAGAIN and EINTR leave the rest for the next round; other errors, such as EPIPE, drop it.
      if (rest.empty() || (sent < 0 && errno != EAGAIN && errno != EINTR)) {
        close(input);
        input = -1;
      }
    }
  }
  for (const int fd : {readers[0], readers[1], input}) {
    if (fd >= 0) close(fd);
  }
  // The program may still be writing after its reader left; it must end
  // by itself, within the deadline.
  while (waitpid(child, &run.status, WNOHANG) == 0) {
    if (Clock::now() >= deadline) {
      run.timedOut = true;
      kill(child, SIGKILL);
      waitpid(child, &run.status, 0);
      break;
    }
    usleep(1000);
  }
  sigaction(SIGPIPE, &previous, nullptr);
  return run;
}

// A negative lines means no early close; if start fails, the default BatchRun with status -1 comes
// back.
BatchRun runProgram(const std::string& workDir, const std::vector<std::string>& arguments,
                    std::string_view input, int lines) {
  std::vector<std::string> argv{"corvander"};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  int in = -1;
  int out = -1;
  int err = -1;
  const pid_t child = start(workDir, CORVANDER_BINARY, argv, in, out, err);
  if (child < 0) return {};
  return collect(child, in, out, err, input, lines);
}

}  // namespace

BatchRun runBatch(const std::string& workDir, const std::vector<std::string>& arguments,
                  std::string_view input) {
  return runProgram(workDir, arguments, input, -1);
}

BatchRun runBatchClosedAfter(const std::string& workDir, const std::vector<std::string>& arguments,
                             int lines) {
  return runProgram(workDir, arguments, {}, lines);
}

// With no input to send, collect closes the pipe at once and the command reads end of file. The
// status is that of sh.
BatchRun runShell(const std::string& workDir, const std::string& command) {
  int in = -1;
  int out = -1;
  int err = -1;
  const pid_t child = start(workDir, "/bin/sh", {"sh", "-c", command}, in, out, err);
  if (child < 0) return {};
  return collect(child, in, out, err, {}, -1);
}

// Joined without quoting, so the text is for reading, not for running.
std::string argumentText(const std::vector<std::string>& arguments) {
  std::string text;
  for (const std::string& argument : arguments) text += (text.empty() ? "" : " ") + argument;
  return text;
}

std::vector<std::string> folderNames(const std::string& path) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(path)) {
    names.push_back(entry.path().filename().string());
  }
  // Directory order is unspecified; sorting lets tests compare two listings with ==.
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace e2e
