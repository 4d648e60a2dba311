// The reload of a data folder in the Qt window, as the user waits for it: the
// window is made on PROJECT (its project box set before the first show), then
// Reload is pressed RUNS times; each run is timed from the press to the end
// of the repaint. Also timed: the first show (the first reload), and the
// workflow's Reload without the repaint, the core's reload alone (no window,
// no saving of the ticks).
//
//   window_reload_qt PROJECT.dproj [RUNS]
//
// Prints one line per measure: median wall ms and the process's cpu ms.
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <sys/resource.h>

#include "QuorvaneWindow.h"
#include "tree/reload.h"

namespace {

using Clock = std::chrono::steady_clock;

double cpuMs() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  auto ms = [](const timeval& t) { return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_usec) / 1e3; };
  return ms(usage.ru_utime) + ms(usage.ru_stime);
}

struct Sample {
  double wall, cpu;
};

template <typename Step>
Sample timed(Step step) {
  const double cpu = cpuMs();
  const auto start = Clock::now();
  step();
  return {std::chrono::duration<double, std::milli>(Clock::now() - start).count(), cpuMs() - cpu};
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

void report(const char* what, const std::vector<Sample>& samples) {
  std::vector<double> wall, cpu;
  for (const Sample& s : samples) {
    wall.push_back(s.wall);
    cpu.push_back(s.cpu);
  }
  std::printf("%-34s wall %8.1f ms  cpu %8.1f ms  (%zu runs)\n", what, median(wall), median(cpu), samples.size());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: window_reload_qt PROJECT.dproj [RUNS]\n");
    return 2;
  }
  const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
  int qtArgc = 1;
  QApplication application(qtArgc, argv);

  quorvane::WindowSeams seams = quorvane::desktopSeams();
  seams.showError = [](QWidget*, const QString&, const QString& text) {
    std::fprintf(stderr, "error: %s\n", text.toUtf8().constData());
    std::exit(1);
  };
  quorvane::TForm1 form(seams);
  form.Edit1->setText(QString::fromUtf8(argv[1]));
  auto paint = [&] {
    QApplication::processEvents();
    form.repaint();
  };

  const Sample first = timed([&] {
    form.show();
    paint();
  });
  std::printf("rows %zu, files ticked %zu\n", form.tree().size(), form.tree().capture().size());
  report("first show (first reload)", {first});

  // The core's reload on a state and tree of its own.
  quorvane::WorkingState state;
  quorvane::SelectionTree bare;
  std::vector<Sample> core;
  for (int run = 0; run < runs; ++run)
    core.push_back(timed([&] {
      quorvane::Settings boxes{argv[1], "data", "StartUp\\Documents\\", "assets\\internal\\"};
      quorvane::ReloadTree(state, boxes, bare);
    }));

  std::vector<Sample> pressed, workflow;
  for (int run = 0; run < runs; ++run) {
    pressed.push_back(timed([&] {
      form.Button3->click();
      paint();
    }));
    workflow.push_back(timed([&] { form.workflow().Button3Click(); }));
    paint();
  }
  report("Reload pressed, to the repaint", pressed);
  report("workflow Reload, no repaint", workflow);
  report("core reload alone", core);
  return 0;
}
