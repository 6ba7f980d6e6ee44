// Timing two sides that take turns: a slow spell of a shared machine then
// reaches both alike, and each side's figure is the median of its turns.
#pragma once

#include <QElapsedTimer>

#include <algorithm>
#include <ctime>
#include <functional>
#include <vector>

// Milliseconds one run of Work takes.
inline double millisecondsOf(const std::function<void()> &work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return timer.nsecsElapsed() / 1e6;
}

// Milliseconds of processor time the whole process spends on one run of
// Work, every thread's (work handed to a thread of its own counts): less
// swayed than the clock by other processes on a busy machine.
inline double processorMillisecondsOf(const std::function<void()> &work)
{
    timespec start{}, end{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &start);
    work();
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &end);
    return double(end.tv_sec - start.tv_sec) * 1e3 + double(end.tv_nsec - start.tv_nsec) / 1e6;
}

// The middle value (the upper one of an even count); Values is reordered.
inline double median(std::vector<double> &values)
{
    std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
    return values[values.size() / 2];
}

struct TurnMedians {
    double first = 0;  // milliseconds
    double second = 0;
};

// Runs First and Second once a round for Rounds rounds, which of the two
// goes first swapped every round, so that neither always runs on what the
// other left in the caches; the median time of each, as Measure takes it
// (the clock's by default).
inline TurnMedians medianMillisecondsInTurns(int rounds, const std::function<void()> &first,
                                             const std::function<void()> &second,
                                             double (*measure)(const std::function<void()> &) = millisecondsOf)
{
    std::vector<double> firstTimes, secondTimes;
    for (int r = 0; r < rounds; ++r) {
        if (r % 2 == 0)
            firstTimes.push_back(measure(first));
        secondTimes.push_back(measure(second));
        if (r % 2 == 1)
            firstTimes.push_back(measure(first));
    }
    return {median(firstTimes), median(secondTimes)};
}
