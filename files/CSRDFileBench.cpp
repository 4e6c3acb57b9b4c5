// Saving and loading a full day of one channel (86400 records with alerts and
// marks), against one plain buffered write and read of the same byte count.
// Run by hand: ./CSRDFileBench [--benchmark_repetitions=5]; the ratios are
// printed at the end.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "core/recording/CLogSRData.h"
#include "core/recording/CLogSRMark.h"
#include "files/CSRDFile.h"

namespace {

struct Fixture {
  Fixture() {
    std::random_device random;
    dir = std::filesystem::temp_directory_path() / ("tessaly-srd-bench-" + std::to_string(random()));
    std::filesystem::create_directories(dir);
    path = (dir / "day.srd3").string();
    plainPath = (dir / "plain.bin").string();

    ctyx::CLogSRData log(1, ctyx::CH_1);
    log.SetTimeFrom({2024, 5, 17, 0, 0, 0});
    std::mt19937 gen(7);
    for (std::size_t i = 0; i < ctyx::CLogSRData::kMaxRecords; ++i) {
      ctyx::tagLogSRDataV5 r;
      auto* b = reinterpret_cast<std::uint8_t*>(&r);
      for (std::size_t j = 0; j < sizeof r; ++j) b[j] = static_cast<std::uint8_t>(gen() % 200);
      r.flag = 3;
      r.QL = static_cast<std::uint16_t>(gen() % 1000);
      log.Add(r);
    }
    file.SetData(log);
    CSRDFile::AlertList alerts;
    for (int i = 0; i < 50; ++i) {
      alerts.push_back({{2024, 5, 17, static_cast<std::uint8_t>(i % 24), static_cast<std::uint8_t>(i), 0},
                        static_cast<std::uint8_t>(i)});
    }
    file.SetAlerts(alerts);
    std::vector<std::unique_ptr<ctyx::CLogSRMark>> marks;
    CSRDFile::MarkList list;
    for (int i = 0; i < 30; ++i) {
      const std::string comment = "Mark " + std::to_string(i) + " on stage";
      marks.push_back(std::make_unique<ctyx::CLogSRMark>(
          ctyx::tagLogSRMarkHeader{static_cast<std::uint8_t>(i),
                                   1,
                                   {2024, 5, 17, 12, static_cast<std::uint8_t>(i), 0},
                                   static_cast<std::uint8_t>(comment.size()),
                                   0}));
      marks.back()->SetComment(comment.c_str());
      list.push_back(marks.back().get());
    }
    file.SetMarks(CSRDFile::MarkList(list.begin(), std::next(list.begin(), 20)));
    file.SetMarkAlls(CSRDFile::MarkList(std::next(list.begin(), 20), list.end()));
    if (!file.Save(path.c_str())) std::abort();
    bytes.resize(std::filesystem::file_size(path));
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr || std::fread(bytes.data(), 1, bytes.size(), f) != bytes.size()) std::abort();
    std::fclose(f);
  }
  ~Fixture() {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }

  std::filesystem::path dir;
  std::string path;
  std::string plainPath;
  CSRDFile file;
  std::vector<std::uint8_t> bytes;
};

Fixture& Get() {
  static Fixture fixture;
  return fixture;
}

void BM_SaveFullDay(benchmark::State& state) {
  Fixture& f = Get();
  for (auto _ : state) {
    if (!f.file.Save(f.path.c_str())) state.SkipWithError("save failed");
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * f.bytes.size()));
}

void BM_PlainWrite(benchmark::State& state) {
  Fixture& f = Get();
  for (auto _ : state) {
    std::FILE* out = std::fopen(f.plainPath.c_str(), "wb");
    if (out == nullptr || std::fwrite(f.bytes.data(), 1, f.bytes.size(), out) != f.bytes.size()) {
      state.SkipWithError("write failed");
    }
    if (out) std::fclose(out);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * f.bytes.size()));
}

void BM_LoadFullDay(benchmark::State& state) {
  Fixture& f = Get();
  CSRDFile file;
  for (auto _ : state) {
    if (!file.Load(f.path.c_str())) state.SkipWithError("load failed");
    benchmark::DoNotOptimize(file.GetDatas().data());
  }
  if (file.GetDatas().size() != ctyx::CLogSRData::kMaxRecords) state.SkipWithError("wrong record count");
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * f.bytes.size()));
}

void BM_PlainRead(benchmark::State& state) {
  Fixture& f = Get();
  for (auto _ : state) {
    std::vector<std::uint8_t> buffer(f.bytes.size());  // a reader has to hold the bytes somewhere
    std::FILE* in = std::fopen(f.path.c_str(), "rb");
    if (in == nullptr || std::fread(buffer.data(), 1, buffer.size(), in) != buffer.size()) {
      state.SkipWithError("read failed");
    }
    if (in) std::fclose(in);
    benchmark::DoNotOptimize(buffer.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * f.bytes.size()));
}

BENCHMARK(BM_SaveFullDay)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainWrite)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LoadFullDay)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainRead)->Unit(benchmark::kMicrosecond);

// The console report, then each engine operation against its plain counterpart.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.run_type == Run::RT_Iteration && run.iterations > 0) {
        const std::string name = run.benchmark_name();
        times_[name.substr(0, name.find('/'))].push_back(run.GetAdjustedRealTime());
      }
    }
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    Print("save", "BM_SaveFullDay", "BM_PlainWrite");
    Print("load", "BM_LoadFullDay", "BM_PlainRead");
  }

 private:
  double Mean(const std::string& name) {
    const auto& v = times_[name];
    double sum = 0;
    for (double t : v) sum += t;
    return v.empty() ? 0 : sum / static_cast<double>(v.size());
  }
  void Print(const char* what, const std::string& engine, const std::string& plain) {
    const double e = Mean(engine), p = Mean(plain);
    if (e > 0 && p > 0) {
      std::cout << what << ": " << e << " us against " << p << " us plain, ratio " << e / p << "\n";
    }
  }
  std::map<std::string, std::vector<double>> times_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  Get();
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
