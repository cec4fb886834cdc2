// The window's start, from launch to the main window shown (its first paint done), beside a bare
// Qt main window of the same size started the same way: each a child process of this program,
// launched alternately, which reports through a pipe once its window has painted and then quits.
// Medians of RUNS launches each (20 by default), after one launch of each to warm the caches.
//
//   QT_QPA_PLATFORM=offscreen build/bench/window/window_start_bench [RUNS]
//   bench/window/window_start.sh [RUNS]      the same under Xvfb, then offscreen
//
// The settings come from a temporary folder that holds them, so no Options dialog asks first.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <QApplication>
#include <QMainWindow>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/window/start_up.h"
#include "testing/fixtures.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// Once any widget of `window` has painted, and every paint of that pass is done, writes the
// window's size to `fd` and ends the event loop.
class ShownReporter : public QObject {
 public:
  ShownReporter(QWidget& window, int fd) : window_(window), fd_(fd) {
    qApp->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint && !reported_ && watched->isWidgetType() &&
        static_cast<QWidget*>(watched)->window() == &window_) {
      reported_ = true;
      QTimer::singleShot(0, this, [this] {
        const std::string line = "shown " + std::to_string(window_.width()) + " " +
                                 std::to_string(window_.height()) + "\n";
        if (::write(fd_, line.data(), line.size()) < 0) std::perror("window_start_bench");
        QApplication::quit();
      });
    }
    return false;
  }

 private:
  QWidget& window_;
  int fd_;
  bool reported_ = false;
};

// The program's own start-up, as its main function runs it.
int RunTallowmere(int argc, char** argv, int fd) {
  TGameFiles files;
  const TContainerSettings settings = InitialiseUnits(files);
  QApplication application(argc, argv);
  InitialiseApplication();
  TForms forms = CreateForms(files, settings);
  ShownReporter reporter(*forms.Form1, fd);
  forms.Form1->show();
  return QApplication::exec();
}

int RunBare(int argc, char** argv, int fd, int width, int height) {
  QApplication application(argc, argv);
  QMainWindow window;
  window.resize(width, height);
  ShownReporter reporter(window, fd);
  window.show();
  return QApplication::exec();
}

struct Launch {
  double seconds = 0;
  int width = 0;
  int height = 0;
};

// Starts this program as a child in `mode` and waits for its report.
Launch Measure(const std::vector<std::string>& mode) {
  int fds[2];
  if (::pipe(fds) != 0) {
    std::perror("pipe");
    std::exit(1);
  }
  std::vector<std::string> args = {"/proc/self/exe", "--child", std::to_string(fds[1])};
  args.insert(args.end(), mode.begin(), mode.end());
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);

  // Qt's notes on the platform's limits are not what is measured.
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  const Clock::time_point start = Clock::now();
  pid_t pid;
  const int spawned =
      ::posix_spawn(&pid, "/proc/self/exe", &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) {
    std::perror("posix_spawn");
    std::exit(1);
  }
  ::close(fds[1]);
  std::string report;
  char c;
  while (::read(fds[0], &c, 1) == 1 && c != '\n') report += c;
  Launch launch;
  launch.seconds = std::chrono::duration<double>(Clock::now() - start).count();
  ::close(fds[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  if (std::sscanf(report.c_str(), "shown %d %d", &launch.width, &launch.height) != 2) {
    std::fprintf(stderr, "window_start_bench: the %s window never reported (exit status %d)\n",
                 mode.front().c_str(), status);
    std::exit(1);
  }
  return launch;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 4 && std::strcmp(argv[1], "--child") == 0) {
    const int fd = std::atoi(argv[2]);
    if (std::strcmp(argv[3], "tallowmere") == 0) return RunTallowmere(argc, argv, fd);
    if (argc >= 6 && std::strcmp(argv[3], "bare") == 0)
      return RunBare(argc, argv, fd, std::atoi(argv[4]), std::atoi(argv[5]));
    return 2;
  }
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;

  fixture::TempDir config;
  config.Write("Ostrander/Velmora.conf", std::string("[General]\nJKGOB=\nMOTSGOB=\n"));
  ::setenv("XDG_CONFIG_HOME", config.Path().c_str(), 1);

  const Launch first = Measure({"tallowmere"});
  const std::vector<std::string> bare = {"bare", std::to_string(first.width),
                                         std::to_string(first.height)};
  Measure(bare);
  std::vector<double> tallowmere_times, bare_times;
  for (int run = 0; run < runs; ++run) {
    // Alternate which goes first, so that neither always follows the other.
    if (run % 2 == 0) tallowmere_times.push_back(Measure({"tallowmere"}).seconds);
    bare_times.push_back(Measure(bare).seconds);
    if (run % 2 == 1) tallowmere_times.push_back(Measure({"tallowmere"}).seconds);
  }
  const char* platform = std::getenv("QT_QPA_PLATFORM");
  const double tallowmere = Median(tallowmere_times);
  const double plain = Median(bare_times);
  std::printf("platform %s, window %d x %d, medians of %d launches each\n",
              platform ? platform : "(Qt's default)", first.width, first.height, runs);
  std::printf("tallowmere main window shown:  %7.1f ms\n", 1000 * tallowmere);
  std::printf("bare Qt main window shown:     %7.1f ms\n", 1000 * plain);
  std::printf("ratio tallowmere / bare:       %7.2fx\n", tallowmere / plain);
  return 0;
}
