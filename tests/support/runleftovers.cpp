// The list of what a run leaves behind, and the stop before the end.
#include "tests/support/runleftovers.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <signal.h>
#include <thread>
#include <variant>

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

} // namespace

bool processRuns(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line))
        return false;
    const auto close = line.rfind(')');
    return close != std::string::npos && close + 2 < line.size() && line[close + 2] != 'Z';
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
