// Supplies the bounds the system sets: getrlimit's and the memory and pids cgroup controllers', read
// from /proc and the cgroup file systems. Deliberately not: caching them (a picture's check reads the
// room left at that moment), or counting swap (memory.swap.max, memory.memsw) as room.
#include "platform/process/SystemLimits.h"

#include <sys/resource.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr std::uint64_t MiB = std::uint64_t{1} << 20;

// The numbers of /proc/self/status line `field` ("VmSize:"), in bytes; 0 when unknown.
std::uint64_t StatusBytes(const char* field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::size_t length = std::strlen(field);
    while (std::getline(status, line))
        if (line.compare(0, length, field) == 0)
            return std::strtoull(line.c_str() + length, nullptr, 10) * 1024;
    return 0;
}

// The first word of a cgroup file: a number, or "max"; false when the file
// is not there (a controller not enabled at that level) or says "max".
bool ReadBound(const std::string& path, std::uint64_t& value)
{
    std::ifstream file(path);
    std::string word;
    if (!(file >> word) || word == "max")
        return false;
    char* end = nullptr;
    value = std::strtoull(word.c_str(), &end, 10);
    return end != word.c_str() && *end == '\0';
}

// v1 writes "no limit" as the largest multiple of the page size below 2^63.
constexpr std::uint64_t V1Unlimited = std::uint64_t{1} << 62;

struct Hierarchy {
    std::string top;   // the mount point, under root
    std::string path;  // the process's cgroup below it
};

// Where the hierarchy that carries `controller` ("" for v2's unified one)
// is mounted, and the process's cgroup in it.
bool FindHierarchy(const std::string& root, const std::string& controller, Hierarchy& found)
{
    // /proc/self/cgroup: "ID:CONTROLLERS:PATH"; v2's line has ID 0 and no controllers.
    std::ifstream groups(root + "/proc/self/cgroup");
    std::string line, path;
    bool member = false;
    while (std::getline(groups, line)) {
        const auto first = line.find(':'), second = line.find(':', first + 1);
        if (first == std::string::npos || second == std::string::npos)
            continue;
        const std::string controllers = line.substr(first + 1, second - first - 1);
        bool match = controller.empty() ? controllers.empty() && line.compare(0, first, "0") == 0 : false;
        std::stringstream names(controllers);
        for (std::string name; !controller.empty() && std::getline(names, name, ',');)
            match = match || name == controller;
        if (match) {
            path = line.substr(second + 1);
            member = true;
            break;
        }
    }
    if (!member)
        return false;

    // /proc/self/mountinfo: "ID PARENT MAJ:MIN ROOT MOUNTPOINT OPTIONS [TAGS] - TYPE SOURCE SUPEROPTIONS".
    std::ifstream mounts(root + "/proc/self/mountinfo");
    while (std::getline(mounts, line)) {
        std::stringstream words(line);
        std::vector<std::string> fields;
        for (std::string w; words >> w;)
            fields.push_back(w);
        std::size_t dash = 0;
        while (dash < fields.size() && fields[dash] != "-")
            ++dash;
        if (dash < 5 || dash + 3 > fields.size())
            continue;
        const std::string& type = fields[dash + 1];
        if (controller.empty() ? type != "cgroup2" : type != "cgroup")
            continue;
        if (!controller.empty()) {
            bool carries = false;
            std::stringstream options(dash + 3 < fields.size() ? fields[dash + 3] : "");
            for (std::string o; std::getline(options, o, ',');)
                carries = carries || o == controller;
            if (!carries)
                continue;
        }
        // A mount of a cgroup below the hierarchy's root (a container's)
        // shows the process's path from that cgroup on.
        std::string mountRoot = fields[3], below = path;
        if (mountRoot != "/" && below.compare(0, mountRoot.size(), mountRoot) == 0)
            below = below.substr(mountRoot.size());
        if (!below.empty() && below.front() != '/')
            below.insert(0, "/");
        if (below == "/")
            below.clear();
        found = {root + fields[4], below};
        return true;
    }
    return false;
}

// The number after `key` in a cgroup's memory.stat; 0 when it is not there.
std::uint64_t StatValue(const std::string& path, const char* key)
{
    std::ifstream stat(path);
    std::string name;
    std::uint64_t value = 0;
    while (stat >> name >> value)
        if (name == key)
            return value;
    return 0;
}

// Of the cgroup and its parents up to the hierarchy's top, the bound in
// `limitFile` with the least room after `usedFile`. `reclaimable` names the
// memory.stat entry of file pages not used lately, which the kernel takes
// back before it turns to the OOM killer: they are not counted as used.
SystemBound TightestOnPath(const Hierarchy& h, const char* limitFile, const char* usedFile, bool v1, const char* source,
                           const char* reclaimable)
{
    SystemBound tightest;
    std::string path = h.path;
    for (;;) {
        const std::string dir = h.top + path + "/";
        std::uint64_t limit = 0, used = 0;
        if (ReadBound(dir + limitFile, limit) && !(v1 && limit >= V1Unlimited) && ReadBound(dir + usedFile, used)) {
            if (reclaimable)
                used -= std::min(used, StatValue(dir + "memory.stat", reclaimable));
            SystemBound here{limit, used, source};
            if (!tightest || here.Room() < tightest.Room())
                tightest = here;
        }
        if (path.empty())
            break;
        path.erase(path.rfind('/'));
    }
    return tightest;
}

struct Files {
    const char* limit;
    const char* used;
    const char* reclaimable;  // null: nothing to take off
};

SystemBound CgroupBound(const std::string& root, const char* controller, const Files& v2, const Files& v1)
{
    Hierarchy h;
    if (FindHierarchy(root, controller, h)) {
        SystemBound b = TightestOnPath(h, v1.limit, v1.used, true, (std::string("cgroup ") + v1.limit).c_str(),
                                       v1.reclaimable);
        if (b)
            return b;
    }
    if (FindHierarchy(root, "", h))
        return TightestOnPath(h, v2.limit, v2.used, false, (std::string("cgroup ") + v2.limit).c_str(),
                              v2.reclaimable);
    return {};
}

}  // namespace

std::uint64_t SoftLimit(int resource)
{
    rlimit r{};
    if (::getrlimit(resource, &r) != 0 || r.rlim_cur == RLIM_INFINITY)
        return 0;
    return r.rlim_cur;
}

SystemBound AddressSpaceBound()
{
    const std::uint64_t limit = SoftLimit(RLIMIT_AS);
    return limit ? SystemBound{limit, StatusBytes("VmSize:"), "ulimit -v"} : SystemBound{};
}

SystemBound DataBound()
{
    const std::uint64_t limit = SoftLimit(RLIMIT_DATA);
    return limit ? SystemBound{limit, StatusBytes("VmData:"), "ulimit -d"} : SystemBound{};
}

SystemBound CgroupMemoryBound(const std::string& root)
{
    return CgroupBound(root, "memory", {"memory.max", "memory.current", "inactive_file"},
                       {"memory.limit_in_bytes", "memory.usage_in_bytes", "total_inactive_file"});
}

SystemBound CgroupTaskBound(const std::string& root)
{
    return CgroupBound(root, "pids", {"pids.max", "pids.current", nullptr}, {"pids.max", "pids.current", nullptr});
}

std::string InMiB(std::uint64_t bytes)
{
    return std::to_string(bytes / MiB) + " MiB";
}
