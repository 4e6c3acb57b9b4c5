/*
 * Writes a line when a section starts and one with its elapsed time when it ends, choosing the log
 * entry point by level. The name is the only sign of an open section: Start sets it and End clears
 * it, so the destructor adds nothing after an explicit End.
 */
#include "foundation/PerfLogHelper.h"

#include "foundation/Logger.h"

PerfLogHelper::PerfLogHelper(std::int32_t level, std::int32_t depth) : level_(level), depth_(depth) {}

PerfLogHelper::~PerfLogHelper() { End(); }

std::string PerfLogHelper::Indent() const {
  // The test also keeps a negative depth from turning into a huge unsigned length.
  return depth_ < 1 ? std::string() : std::string(static_cast<std::size_t>(depth_) * 2, ' ');
}

std::string PerfLogHelper::MakeStartText() const {
  if (depth_ < 1) {
    return "PERF : >>" + name_;
  }
  return "PERF : " + Indent() + ">>" + name_;
}

std::string PerfLogHelper::MakeEndText(std::int32_t milliseconds) const {
  const std::string time = " time[" + std::to_string(milliseconds) + "ms]";
  if (depth_ < 1) {
    return "PERF : <<" + name_ + time;
  }
  return "PERF : " + Indent() + "<<" + name_ + time;
}

void PerfLogHelper::Start(const char* name) {
  name_ = name != nullptr ? name : "";
  if (name_.empty()) {
    return;
  }
  // The text goes in as an argument: a name may hold a percent sign.
  const std::string text = MakeStartText();
  switch (level_) {
    case 1:
      Logger::Log0(Logger::INFO_, "%s", text.c_str());
      break;
    case 2:
    case 3:
      Logger::Log2(Logger::INFO_, "%s", text.c_str());
      break;
    default:
      Logger::Log1(Logger::WARN_, "<PerfLogHelper::Start> <unknown level[%d]>", level_);
      break;
  }
  // Started after the line is logged, so that the cost of logging it isn't counted.
  stopwatch_.Start();
}

void PerfLogHelper::End() {
  if (name_.empty()) {
    return;
  }
  // The time is read before the end line is logged, for the same reason.
  const std::string text = MakeEndText(stopwatch_.ElapsedMilliseconds());
  switch (level_) {
    case 1:
      Logger::Log0(Logger::INFO_, "%s", text.c_str());
      break;
    case 2:
      Logger::Log1(Logger::INFO_, "%s", text.c_str());
      break;
    case 3:
      Logger::Log2(Logger::INFO_, "%s", text.c_str());
      break;
    default:
      Logger::Log1(Logger::WARN_, "<PerfLogHelper::End> <unknown level[%d]>", level_);
      break;
  }
  name_.clear();
}
