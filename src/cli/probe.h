#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

// `lumisto probe KIND FILE [ARGS...] [--set key=value ...]`: prints as JSON
// what Lumisto's own parsers make of a file. Exit status 0 on success; 2 with
// a one-line message on standard error when the file cannot be read or the
// arguments are wrong. A probe takes no single-instance lock, saves nothing
// and needs no display.

struct ProbeRequest {
    std::string kind;
    std::string file;
    std::vector<std::string> extra;  // arguments after FILE
};

// What a probe hands back: the JSON to print, or an error message.
struct ProbeResult {
    nlohmann::json json;
    std::string error;  // non-empty: the probe failed
};

using ProbeFunction = ProbeResult (*)(const ProbeRequest& request);

struct ProbeKind {
    const char* name;
    const char* usage;  // the arguments after the kind, for the help text
    ProbeFunction run;
};

// For kinds that read FILE themselves: false, with the probe's error set,
// when the file (or a memory file of that name) cannot be opened.
bool probeFileReadable(const ProbeRequest& request, ProbeResult& result);

// Every kind the program knows.
const std::vector<ProbeKind>& probeKinds();

// Runs `args` (everything after "probe"); prints to stdout/stderr and returns
// the exit status.
int runProbe(const std::vector<std::string>& args);

// The kinds themselves, one file each.
ProbeResult probeText(const ProbeRequest& request);
ProbeResult probeXml(const ProbeRequest& request);
ProbeResult probeLookupUrl(const ProbeRequest& request);
ProbeResult probeCandidates(const ProbeRequest& request);
ProbeResult probeTags(const ProbeRequest& request);
ProbeResult probeLrc(const ProbeRequest& request);
ProbeResult probeWave(const ProbeRequest& request);
ProbeResult probePlaylist(const ProbeRequest& request);
ProbeResult probeCue(const ProbeRequest& request);
ProbeResult probeImage(const ProbeRequest& request);
ProbeResult probeLeq(const ProbeRequest& request);
