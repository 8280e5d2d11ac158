// Reads arbitrary text as a dropped player-id record: every input must end in an id or in nothing,
// never in an exception, and an id that was read must be non-negative and read back the same.
#include "data/state/PlayerIdData.h"

#include <QLoggingCategory>
#include <QString>

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/)
{
    // One warning per unreadable input would drown the fuzzer's own output.
    QLoggingCategory::setFilterRules(QStringLiteral("orlamo.data.state.PlayerIdData.warning=false"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using orlamo::state::PlayerIdData;
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const std::optional<PlayerIdData> read = PlayerIdData::fromJson(text);
    if (!read) {
        return 0;
    }
    if (read->id < 0) {
        std::abort();
    }
    const nlohmann::json written = *read;
    const std::optional<PlayerIdData> again = PlayerIdData::fromJson(QString::fromStdString(written.dump(2)));
    if (!again || again->id != read->id) {
        std::abort();
    }
    return 0;
}
