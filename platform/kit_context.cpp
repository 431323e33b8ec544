#include "platform/kit_context.h"

#include <cstdio>
#include <utility>

#include "platform/headless_device.h"
#include "platform/system_device.h"

namespace platform {

KitContext MakeSystemContext() {
  KitContext fresh;
  fresh.device = std::make_unique<SystemDevice>();
  return fresh;
}

KitContext& detail::MakeKit() {
  static KitContext context = MakeSystemContext();
  madeKit = &context;
  return context;
}

void InstallDevice(std::unique_ptr<Device> device) {
  KitContext fresh;
  fresh.device = std::move(device);
  Kit() = std::move(fresh);
}

HeadlessDevice& InstallHeadlessDevice(HeadlessDraws draws) {
  auto device = std::make_unique<HeadlessDevice>();
  HeadlessDevice& result = *device;
  InstallDevice(std::move(device));
  Kit().discardModelDraws = draws == HeadlessDraws::kDiscarded;
  return result;
}

namespace {

void AppendArgs(std::string& line, std::initializer_list<double> args, bool first) {
  char number[32];
  for (double arg : args) {
    if (!first) line += ", ";
    first = false;
    // %g keeps six significant digits: 16777215 is traced as 1.67772e+07.
    std::snprintf(number, sizeof number, "%g", arg);
    line += number;
  }
  line += ')';
}

}  // namespace

void RecordCall(const char* name, std::initializer_list<double> args) {
  std::string line = name;
  line += '(';
  AppendArgs(line, args, true);
  Kit().trace.push_back(std::move(line));
}

void RecordCall(const char* name, std::string_view text, std::initializer_list<double> args) {
  std::string line = name;
  line += "(\"";
  line += text;
  line += '"';
  AppendArgs(line, args, false);
  Kit().trace.push_back(std::move(line));
}

}  // namespace platform
