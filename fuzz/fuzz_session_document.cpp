// Reads arbitrary bytes as a session document: every input must end in a session record or in an
// exception the session-file road catches, and a record that was read must write and read back equal.
#include "data/session/Session.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using nlohmann::json;
    using orlamo::session::Session;
    Session session;
    try {
        session = json::parse(data, data + size).get<Session>();
    } catch (const json::exception&) {
        return 0;
    } catch (const std::runtime_error&) {
        // Constraint violations and an unknown aspect ratio mode.
        return 0;
    }
    const Session readBack = json::parse(json(session).dump(2)).get<Session>();
    if (!(readBack == session)) {
        std::abort();
    }
    return 0;
}
