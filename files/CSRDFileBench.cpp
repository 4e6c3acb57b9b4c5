// Saving and loading the recordings of two receivers of two channels (four
// files of a full day each: 86400 records with alerts and marks), against
// plain POSIX code doing the same with the same bytes.  Run by hand:
//
//   CSRDFileBench [--rounds=N] [--folder=PATH]
//
// The plain save writes each file the way the engine's safe writer does: a
// new temporary beside the target, its data flushed to the disk, renamed
// over the target, the folder flushed.  A second plain save without the
// flushes shows what they cost.  The plain load reads each file's bytes into
// memory.  Each round runs every operation once, in an order that turns
// from round to round; the wall time and the calling thread's CPU time are
// kept, and their medians and the ratios of the medians printed.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "core/recording/CLogSRData.h"
#include "core/recording/CLogSRMark.h"
#include "files/CSRDFile.h"
#include "testing/BenchStats.h"

namespace {

namespace fs = std::filesystem;
using Steady = std::chrono::steady_clock;
using tessaly::bench::Median;

// At least 1 once the options are parsed, since Median needs a sample to work on; the default of
// 15 is a multiple of the five operations, so each one runs three times in each place of the
// order.
int gRounds = 15;
// Empty means the system's temporary directory. Site reads it in its constructor, so it must be
// set before a Site is made.
std::string gFolder;

// One receiver channel's day.
std::unique_ptr<CSRDFile> MakeRecording(std::uint32_t receiver, ctyx::Channel channel, unsigned seed) {
  ctyx::CLogSRData log(receiver, channel);
  log.SetTimeFrom({2024, 5, 17, 0, 0, 0});
  std::mt19937 gen(seed);
  for (std::size_t i = 0; i < ctyx::CLogSRData::kMaxRecords; ++i) {
    ctyx::tagLogSRDataV5 r;
    auto* b = reinterpret_cast<std::uint8_t*>(&r);
    // Bytes stay below 200, so the filler holds no 0xFE or 0xFF that could form an end marker
    // word; flag and QL are then given values of their own, QL at most 999.
    for (std::size_t j = 0; j < sizeof r; ++j) b[j] = static_cast<std::uint8_t>(gen() % 200);
    r.flag = 3;
    r.QL = static_cast<std::uint16_t>(gen() % 1000);
    log.Add(r);
  }
  auto file = std::make_unique<CSRDFile>();
  // Gives the header its date as well as the records; without a date the header is not valid and
  // SaveToMemory would fail in Site.
  file->SetData(log);
  CSRDFile::AlertList alerts;
  for (int i = 0; i < 50; ++i) {
    // The remainder keeps the hour valid: alert 30 falls at 06:30.
    alerts.push_back({{2024, 5, 17, static_cast<std::uint8_t>(i % 24), static_cast<std::uint8_t>(i), 0},
                      static_cast<std::uint8_t>(i)});
  }
  file->SetAlerts(alerts);
  std::vector<std::unique_ptr<ctyx::CLogSRMark>> marks;
  CSRDFile::MarkList list;
  for (int i = 0; i < 30; ++i) {
    const std::string comment = "Mark " + std::to_string(i) + " on stage";
    // The length byte is taken from the comment itself (15 for "Mark 0 on stage"), so a save has
    // nothing to cut or pad.
    marks.push_back(std::make_unique<ctyx::CLogSRMark>(
        ctyx::tagLogSRMarkHeader{static_cast<std::uint8_t>(i),
                                 1,
                                 {2024, 5, 17, 12, static_cast<std::uint8_t>(i), 0},
                                 static_cast<std::uint8_t>(comment.size()),
                                 0}));
    marks.back()->SetComment(comment.c_str());
    list.push_back(marks.back().get());
  }
  // The first 20 marks go to the channel and the last 10 become mark-alls. Both setters copy, so
  // the marks built here may be destroyed on return.
  file->SetMarks(CSRDFile::MarkList(list.begin(), std::next(list.begin(), 20)));
  file->SetMarkAlls(CSRDFile::MarkList(std::next(list.begin(), 20), list.end()));
  return file;
}

// The files under test and their folder. The vectors run in parallel: index i means the same
// recording in files, enginePaths, plainPaths and bytes.
struct Site {
  fs::path dir;
  std::vector<std::unique_ptr<CSRDFile>> files;  // receiver 1 channels 1 and 2, receiver 2 channels 1 and 2
  std::vector<std::string> enginePaths, plainPaths;
  std::vector<std::vector<std::uint8_t>> bytes;  // what the engine writes for each

  Site() {
    std::random_device random;
    const fs::path base = gFolder.empty() ? fs::temp_directory_path() : fs::path(gFolder);
    // The random number keeps runs that share a base folder apart, and gives the destructor a
    // folder of its own to delete.
    dir = base / ("tessaly-srd-bench-" + std::to_string(random()));
    fs::create_directories(dir);
    unsigned seed = 7;
    for (std::uint32_t receiver = 1; receiver <= 2; ++receiver) {
      for (ctyx::Channel channel : {ctyx::CH_1, ctyx::CH_2}) {
        files.push_back(MakeRecording(receiver, channel, seed++));
        const std::string name =
            "rx" + std::to_string(receiver) + "-ch" + std::to_string(static_cast<int>(channel));
        enginePaths.push_back((dir / (name + ".srd3")).string());
        plainPaths.push_back((dir / (name + ".plain")).string());
        std::vector<std::uint8_t> image;
        // The plain code writes the engine's own image, so both sides move the same number of
        // bytes and differ only in how they do it.
        if (!files.back()->SaveToMemory(image)) std::abort();
        bytes.push_back(std::move(image));
      }
    }
  }
  ~Site() {
    std::error_code ec;
    // The error_code overload reports a failed removal through ec instead of throwing out of a
    // destructor.
    fs::remove_all(dir, ec);
  }
};

// write may take fewer bytes than it was offered, so the loop goes on from what was done. An empty
// vector succeeds without a call.
bool WriteAll(int fd, const std::vector<std::uint8_t>& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// The safe writer's steps in plain calls.
bool PlainDurableSave(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  const std::string temp = path + ".~tmp";
  // O_EXCL refuses a temporary that already exists, so two writers cannot share one.
  const int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  // The data must reach the disk before the rename; otherwise a crash could leave the target's
  // name on a file without its contents.
  const bool ok = WriteAll(fd, bytes) && fsync(fd) == 0;
  close(fd);
  if (!ok || rename(temp.c_str(), path.c_str()) != 0) {
    unlink(temp.c_str());
    return false;
  }
  // The rename changes the folder, not the file, so the folder needs a flush of its own. By now
  // the target is replaced, and the result stays true whatever this step does.
  const int folder = open(fs::path(path).parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder >= 0) {
    fsync(folder);
    close(folder);
  }
  return true;
}

// Truncates the target in place, without a temporary or a flush. It shares its paths with
// PlainDurableSave, and either one leaves the same bytes for the plain load.
bool PlainSave(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  const bool ok = WriteAll(fd, bytes);
  close(fd);
  return ok;
}

bool PlainLoad(const std::string& path, std::vector<std::uint8_t>& into) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st {};
  fstat(fd, &st);
  // The vector is kept between rounds, so after the first load the size already fits and no
  // allocation or zero fill is timed.
  into.resize(static_cast<std::size_t>(st.st_size));  // a reader has to hold the bytes somewhere
  std::size_t done = 0;
  while (done < into.size()) {
    const ssize_t n = read(fd, into.data() + done, into.size() - done);
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  close(fd);
  // A file that ends early breaks the loop and shows here as a failure.
  return done == into.size();
}

// One timed action with its samples, one wall and one CPU value per round. run returns false to
// stop the benchmark.
struct Operation {
  Operation(const char* n, std::function<bool()> r) : name(n), run(std::move(r)) {}
  const char* name;
  std::function<bool()> run;
  std::vector<double> wallMs, cpuMs;
};

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "--rounds=", 9) == 0) {
      // atoi gives 0 for text that is no number, and the maximum turns that into one round.
      gRounds = std::max(1, std::atoi(argv[i] + 9));
    } else if (std::strncmp(argv[i], "--folder=", 9) == 0) {
      gFolder = argv[i] + 9;
    } else {
      std::fprintf(stderr, "usage: %s [--rounds=N] [--folder=PATH]\n", argv[0]);
      return 2;
    }
  }
  Site site;
  // Loads read the files the saves wrote; one save of each first.
  for (std::size_t i = 0; i < site.files.size(); ++i) {
    if (!site.files[i]->Save(site.enginePaths[i].c_str()) || !PlainSave(site.plainPaths[i], site.bytes[i])) {
      std::fprintf(stderr, "first save failed in %s\n", site.dir.c_str());
      return 1;
    }
  }
  // These targets outlive the rounds, so each load also pays for replacing what the previous one
  // left.
  std::vector<CSRDFile> loaded(site.files.size());
  std::vector<std::vector<std::uint8_t>> read(site.files.size());

  // The order matters: the ratios at the end pick operations by index, 0 to 2 for the saves and 3
  // and 4 for the loads.
  std::vector<Operation> ops;
  ops.emplace_back("engine save", [&] {
    bool ok = true;
    for (std::size_t i = 0; i < site.files.size(); ++i)
      ok &= site.files[i]->Save(site.enginePaths[i].c_str());
    return ok;
  });
  ops.emplace_back("plain save, flushed to disk", [&] {
    bool ok = true;
    for (std::size_t i = 0; i < site.files.size(); ++i)
      ok &= PlainDurableSave(site.plainPaths[i], site.bytes[i]);
    return ok;
  });
  ops.emplace_back("plain save, not flushed", [&] {
    bool ok = true;
    for (std::size_t i = 0; i < site.files.size(); ++i) ok &= PlainSave(site.plainPaths[i], site.bytes[i]);
    return ok;
  });
  ops.emplace_back("engine load", [&] {
    bool ok = true;
    for (std::size_t i = 0; i < site.files.size(); ++i) {
      // The record count confirms that a whole day was decoded, not just that Load returned true.
      ok &= loaded[i].Load(site.enginePaths[i].c_str()) &&
            loaded[i].GetDatas().size() == ctyx::CLogSRData::kMaxRecords;
    }
    return ok;
  });
  ops.emplace_back("plain load", [&] {
    bool ok = true;
    for (std::size_t i = 0; i < site.files.size(); ++i) ok &= PlainLoad(site.plainPaths[i], read[i]);
    return ok;
  });

  for (int round = 0; round < gRounds; ++round) {
    for (std::size_t k = 0; k < ops.size(); ++k) {
      // Round 0 runs 0 1 2 3 4 and round 1 runs 1 2 3 4 0, so no operation is tied to the first or
      // last place.
      Operation& op = ops[(k + static_cast<std::size_t>(round)) % ops.size()];
      // The CPU clock is read outside the wall clock's span. Time spent waiting for the disk
      // counts in the wall time but not here.
      const double cpu0 = tessaly::bench::ThisThreadCpuSeconds();
      const auto t0 = Steady::now();
      if (!op.run()) {
        std::fprintf(stderr, "%s failed\n", op.name);
        return 1;
      }
      op.wallMs.push_back(std::chrono::duration<double, std::milli>(Steady::now() - t0).count());
      op.cpuMs.push_back((tessaly::bench::ThisThreadCpuSeconds() - cpu0) * 1e3);
    }
  }

  std::size_t total = 0;
  for (const auto& b : site.bytes) total += b.size();
  std::printf("two receivers of two channels: %zu files, %zu bytes in all, %d rounds, folder %s\n",
              site.files.size(), total, gRounds, site.dir.parent_path().c_str());
  std::printf("%-30s %12s %12s\n", "median of the four files", "wall ms", "CPU ms");
  for (const Operation& op : ops) {
    std::printf("%-30s %12.2f %12.2f\n", op.name, Median(op.wallMs), Median(op.cpuMs));
  }
  // Above 1 means a took longer than b: medians of 12 ms and 8 ms give 1.50. A zero median for b
  // gives 0 instead of a division by zero.
  auto ratio = [&](std::size_t a, std::size_t b, bool cpu) {
    const double x = Median(cpu ? ops[a].cpuMs : ops[a].wallMs),
                 y = Median(cpu ? ops[b].cpuMs : ops[b].wallMs);
    return y > 0 ? x / y : 0;
  };
  std::printf("save: engine / plain flushed to disk: wall %.2f, CPU %.2f\n", ratio(0, 1, false),
              ratio(0, 1, true));
  std::printf("save: engine / plain not flushed:     wall %.2f, CPU %.2f\n", ratio(0, 2, false),
              ratio(0, 2, true));
  std::printf("load: engine / plain:                 wall %.2f, CPU %.2f\n", ratio(3, 4, false),
              ratio(3, 4, true));
  return 0;
}
