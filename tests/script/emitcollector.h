// Emit(V), the procedure tests give a script to collect what it emits.
#pragma once

#include "script/tscscript.h"

#include <QStringList>

namespace bralvo::script::test {

// Adds "procedure Emit(V: Variant)" to script; each call appends V as text
// to emitted, which must outlive the script's runs.
inline void addEmit(TscScript &script, QStringList &emitted)
{
    script.AddMethod(QStringLiteral("procedure Emit(V: Variant)"),
                     [&emitted](platform::HandleTarget *, const QString &, const QString &, TscMethodHelper &h) {
                         emitted.append(h.GetParamValue(0).toString());
                         return platform::Variant::null();
                     });
}

} // namespace bralvo::script::test
