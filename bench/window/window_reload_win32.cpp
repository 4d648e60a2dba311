// The reload of a data folder in the Win32 window, as the user waits for it:
// the window is made on PROJECT (its project box set before the first show),
// then Reload is pressed RUNS times; each run is timed from the press to the
// end of the repaint. Also timed: the first show (the first reload), the
// workflow's Reload without the repaint, the core's reload alone (no window,
// no saving of the ticks), and the tree control's own part: its
// rows rebuilt from the tree (as after every reload) and repainted.
//
//   window_reload_win32 PROJECT.dproj [RUNS]
//
// Prints one line per measure: median wall ms and the process's cpu ms
// (wine's server is another process: its time is not in the cpu column).
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "QuorvaneWindow_win.h"
#include "tree/reload.h"
#include "platform/wide_text_win.h"

namespace {

using Clock = std::chrono::steady_clock;

double cpuMs() {
  FILETIME created, ended, kernel, user;
  GetProcessTimes(GetCurrentProcess(), &created, &ended, &kernel, &user);
  auto ms = [](const FILETIME& t) {
    return static_cast<double>((static_cast<unsigned long long>(t.dwHighDateTime) << 32) | t.dwLowDateTime) / 1e4;
  };
  return ms(kernel) + ms(user);
}

void pump() {
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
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
    std::fprintf(stderr, "usage: window_reload_win32 PROJECT.dproj [RUNS]\n");
    return 2;
  }
  const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
  OleInitialize(nullptr);
  INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_STANDARD_CLASSES | ICC_LISTVIEW_CLASSES};
  InitCommonControlsEx(&controls);

  quorvane::Win32Seams seams;
  seams.showError = [](HWND, const std::wstring&, const std::wstring& text) {
    std::fprintf(stderr, "error: %s\n", quorvane::utf8Text(text).c_str());
    std::exit(1);
  };
  quorvane::TForm1 form(seams, false);
  SetWindowTextW(form.Edit1, quorvane::wideText(argv[1]).c_str());
  HWND list = form.VirtualStringTree1.handle();
  auto paint = [&] { RedrawWindow(form.Handle, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN); };

  const Sample first = timed([&] {
    form.Show(SW_SHOWNORMAL);
    paint();
  });
  pump();
  std::printf("rows %d, files ticked %zu\n", static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0)),
              form.tree().capture().size());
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

  std::vector<Sample> pressed, workflow, control;
  for (int run = 0; run < runs; ++run) {
    pressed.push_back(timed([&] {
      SendMessageW(form.Button3, BM_CLICK, 0, 0);
      paint();
    }));
    pump();
    workflow.push_back(timed([&] { form.workflow().Button3Click(); }));
    paint();
    pump();
    control.push_back(timed([&] {
      form.VirtualStringTree1.showTree(false);
      paint();
    }));
    pump();
  }
  report("Reload pressed, to the repaint", pressed);
  report("workflow Reload, no repaint", workflow);
  report("core reload alone", core);
  report("tree control: rows and repaint", control);
  return 0;
}
