// The work a power cut interrupts, run in a child process under the file
// recorder: bill saves and re-saves, a payment, backups, a restore,
// settings writes and a database move, all with SafeMode on. A step that
// returned is marked in the log ("bill <number> <lines>" after "saving
// <number> <lines>" before the save, "payments <n>",
// "backup <file>", "forget <number>", "step <n>", "moved <folder>").
#pragma once

#include <QString>
#include <QStringList>

namespace bralvo::test {

// The scenarios by name.
QStringList PowerLossScenarios();

// The child's entry: "setup" prepares the data root unrecorded, "run"
// does the scenario's work. Returns the exit code.
int RunPowerLossScenario(const QString &scenario, const QString &phase);

// Fresh bills hold this many lines of 100 each; a re-save one more.
int LinesOfBill(int index);

} // namespace bralvo::test
