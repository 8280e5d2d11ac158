// Reads arbitrary bytes as a session document: every input must end in a session record or in an
// exception the session-file road catches, and a record that was read must write and read back equal.
// The quick reader, tried first when a file is opened, may take a document only where the whole road
// takes it too, and must then give the same record.
#include "data/session/QuickSessionReader.h"
#include "data/session/Session.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using nlohmann::json;
    using orlamo::session::QuickSessionReader;
    using orlamo::session::Session;
    const std::optional<Session> quick =
        QuickSessionReader::read(std::string_view(reinterpret_cast<const char*>(data), size));
    Session session;
    try {
        session = json::parse(data, data + size).get<Session>();
    } catch (const json::exception&) {
        if (quick) {
            std::abort();
        }
        return 0;
    } catch (const std::runtime_error&) {
        // Constraint violations and an unknown aspect ratio mode.
        if (quick) {
            std::abort();
        }
        return 0;
    }
    if (quick && !(*quick == session)) {
        std::abort();
    }
    const Session readBack = json::parse(json(session).dump(2)).get<Session>();
    if (!(readBack == session)) {
        std::abort();
    }
    return 0;
}
