#include "data/session/SessionDocumentWriter.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <exception>
#include <thread>
#include <vector>

namespace orlamo::session
{

namespace
{

using Json = nlohmann::json;

std::string dumped(const Json& value)
{
    return value.dump(2, ' ', false, Json::error_handler_t::strict);
}

// A player's text where the document holds it, four levels of indent deeper: blanks after each
// line break. The library writes a line break inside a text as an escape, never as it is.
void appendNested(std::string& document, const std::string& text)
{
    std::size_t from = 0;
    for (std::size_t lineEnd = text.find('\n'); lineEnd != std::string::npos; lineEnd = text.find('\n', from)) {
        document.append(text, from, lineEnd + 1 - from);
        document.append(4, ' ');
        from = lineEnd + 1;
    }
    document.append(text, from);
}

} // namespace

std::string SessionDocumentWriter::write(const Session& session)
{
    const std::vector<Player>& players = session.players();
    constexpr std::size_t EntriesPerThread = 4096;
    std::size_t entries = 0;
    for (const Player& player : players) {
        entries += player.playlist().size();
    }
    const std::size_t threads = std::min<std::size_t>({players.size(), entries / EntriesPerThread, 8});
    if (threads < 2) {
        return dumped(Json(session));
    }

    std::vector<std::string> texts(players.size());
    std::vector<std::exception_ptr> failures(players.size());
    const auto write = [&players, &texts, &failures, threads](std::size_t part) {
        for (std::size_t i = part; i < players.size(); i += threads) {
            try {
                texts[i] = dumped(Json(players[i]));
            } catch (...) {
                failures[i] = std::current_exception();
            }
        }
    };
    {
        std::vector<std::jthread> workers;
        for (std::size_t part = 1; part < threads; ++part) {
            workers.emplace_back(write, part);
        }
        write(0);
    }
    // The first failure in document order, as one dump of the whole would report it.
    for (const std::exception_ptr& failure : failures) {
        if (failure) {
            std::rethrow_exception(failure);
        }
    }

    // The document without its players, as the library writes it; their texts go in the place of
    // the empty list, the only line that starts with this text.
    Session shell;
    shell.globallyMuted(session.globallyMuted());
    shell.globalOpacity(session.globalOpacity());
    shell.globalVolume(session.globalVolume());
    shell.seed(session.seed());
    const std::string outline = dumped(Json(shell));
    const std::string emptyList = "\n  \"players\": []";
    const std::size_t at = outline.find(emptyList) + emptyList.size() - 1;

    std::size_t size = outline.size();
    for (const std::string& text : texts) {
        size += text.size() + text.size() / 16 + 8;
    }
    std::string document;
    document.reserve(size);
    document.append(outline, 0, at - 1);
    document += "[\n";
    for (std::size_t i = 0; i < texts.size(); ++i) {
        document += "    ";
        appendNested(document, texts[i]);
        document += i + 1 < texts.size() ? ",\n" : "\n";
    }
    document += "  ]";
    document.append(outline, at + 1);
    return document;
}

} // namespace orlamo::session
