// The list of what a run leaves behind, and the stop before the end.
#include "tests/support/runleftovers.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <signal.h>
#include <sstream>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <variant>
#include <vector>

namespace bralvo::test::runleftovers {
namespace {

using Entry = std::variant<pid_t, std::string>;

std::mutex &listMutex()
{
    static std::mutex m;
    return m;
}

std::map<Token, Entry> &list()
{
    static std::map<Token, Entry> entries;
    return entries;
}

Token add(Entry entry)
{
    static Token last = 0;
    const std::lock_guard lock(listMutex());
    list().emplace(++last, std::move(entry));
    return last;
}

void stop(pid_t pid)
{
    using namespace std::chrono_literals;
    if (::kill(pid, SIGTERM) != 0)
        return;
    const auto until = std::chrono::steady_clock::now() + 5s;
    while (processRuns(pid) && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(50ms);
    if (processRuns(pid))
        ::kill(pid, SIGKILL);
}

const char kRunPrefix[] = "bralvo-run-";

// The fields of /proc/<pid>/stat after the command's name: the state
// first; empty when there is no such process.
std::vector<std::string> statFields(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line))
        return {};
    const auto close = line.rfind(')');
    if (close == std::string::npos)
        return {};
    std::istringstream rest(line.substr(close + 1));
    std::vector<std::string> fields;
    for (std::string field; rest >> field;)
        fields.push_back(field);
    return fields;
}

// "bralvo-run-<pid>-<start>" -> pid and start; false for any other name.
bool parseRunName(const std::string &name, pid_t *pid, std::string *start)
{
    if (name.rfind(kRunPrefix, 0) != 0)
        return false;
    const std::string rest = name.substr(sizeof kRunPrefix - 1);
    const auto dash = rest.find('-');
    if (dash == 0 || dash == std::string::npos || dash + 1 == rest.size())
        return false;
    for (const char c : rest)
        if (c != '-' && (c < '0' || c > '9'))
            return false;
    *pid = pid_t(std::stoll(rest.substr(0, dash)));
    *start = rest.substr(dash + 1);
    return start->find('-') == std::string::npos;
}

// A run folder is in use while its process runs; a process of that id
// started later is another one (ids come round again).
bool runFolderInUse(pid_t pid, const std::string &start)
{
    return processRuns(pid) && processStart(pid) == start;
}

void sweepRunFolders(const std::filesystem::path &base)
{
    std::error_code error;
    for (const auto &entry : std::filesystem::directory_iterator(base, error)) {
        pid_t pid = 0;
        std::string start;
        if (!entry.is_directory(error) || entry.is_symlink(error)
            || !parseRunName(entry.path().filename().string(), &pid, &start) || runFolderInUse(pid, start))
            continue;
        std::error_code ignored;
        std::filesystem::remove_all(entry.path(), ignored);
    }
}

struct RunFolders {
    std::mutex mutex;
    pid_t owner = 0;
    std::map<std::string, std::string> byBase;  // base -> folder
};

RunFolders &runFolders()
{
    static RunFolders *folders = new RunFolders;  // alive for the atexit handler
    return *folders;
}

// At exit, in the process that made them: a forked child that calls exit
// must not take its parent's folders.
void removeRunFolders()
{
    RunFolders &folders = runFolders();
    const std::lock_guard lock(folders.mutex);
    if (folders.owner != ::getpid())
        return;
    for (const auto &[base, folder] : folders.byBase) {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    folders.byBase.clear();
}

} // namespace

std::string processStart(pid_t pid)
{
    const std::vector<std::string> fields = statFields(pid);
    // The start time is field 22 of the line, the 20th after the name.
    return fields.size() > 19 ? fields[19] : std::string();
}

std::string runFolderUnder(const std::string &base)
{
    RunFolders &folders = runFolders();
    const std::lock_guard lock(folders.mutex);
    if (folders.owner != ::getpid()) {  // a forked child makes its own
        if (folders.owner == 0)
            std::atexit(removeRunFolders);
        folders.owner = ::getpid();
        folders.byBase.clear();
    }
    if (const auto known = folders.byBase.find(base); known != folders.byBase.end())
        return known->second;
    sweepRunFolders(base);
    const std::string start = processStart(::getpid());
    if (start.empty())
        return std::string();
    const std::filesystem::path folder =
        std::filesystem::path(base) / (kRunPrefix + std::to_string(::getpid()) + "-" + start);
    std::error_code error;
    std::filesystem::remove_all(folder, error);
    if (!std::filesystem::create_directories(folder, error))
        return std::string();
    // Servers started as other users (a print server's filters) reach
    // the folders the run gives them inside.
    ::chmod(folder.c_str(), 0755);
    const std::string path = folder.string() + "/";
    folders.byBase.emplace(base, path);
    add(path);
    return path;
}

void enterRunFolder()
{
    const char *temporary = std::getenv("TMPDIR");
    const std::string base = temporary && *temporary ? temporary : "/tmp";
    const std::string folder = runFolderUnder(base);
    if (folder.empty())
        return;
    ::setenv("TMPDIR", folder.substr(0, folder.size() - 1).c_str(), 1);
    // Without a login session's runtime folder Qt warns on every start;
    // the run gets one of its own, open to the user alone.
    const char *runtime = std::getenv("XDG_RUNTIME_DIR");
    const std::string ownRuntime = folder + "runtime";
    if (!(runtime && *runtime) && ::mkdir(ownRuntime.c_str(), 0700) == 0)
        ::setenv("XDG_RUNTIME_DIR", ownRuntime.c_str(), 1);
}

bool processRuns(pid_t pid)
{
    const std::vector<std::string> fields = statFields(pid);
    return !fields.empty() && fields[0] != "Z";
}

Token addProcess(pid_t pid)
{
    return add(pid);
}

Token addPath(const std::string &path)
{
    return add(path);
}

void remove(Token token)
{
    const std::lock_guard lock(listMutex());
    list().erase(token);
}

void exitNow(int status)
{
    std::map<Token, Entry> entries;
    {
        const std::lock_guard lock(listMutex());
        entries.swap(list());
    }
    // Processes first: a server still running may write into its files.
    for (const auto &[token, entry] : entries)
        if (const pid_t *pid = std::get_if<pid_t>(&entry))
            stop(*pid);
    for (const auto &[token, entry] : entries)
        if (const std::string *path = std::get_if<std::string>(&entry)) {
            std::error_code ignored;
            std::filesystem::remove_all(*path, ignored);
        }
    std::_Exit(status);
}

} // namespace bralvo::test::runleftovers
