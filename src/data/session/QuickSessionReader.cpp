/*
 * Turns the JSON library's parse events into a Session without building a JSON value. The handler
 * tracks the container it is in and the last key it saw, which together tell what the next value
 * is for. Each kind of record is filled in one working slot and handed to its parent when its
 * container closes. A bit for each known key catches repeated members and missing required ones. A
 * false answer or a constraint exception ends the read with an empty result.
 */
#include "data/session/QuickSessionReader.h"

#include "data/session/ClassMemberConstraintException.h"

#include <cstdint>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace orlamo::session
{

namespace
{

using Json = nlohmann::json;

// What the value that comes next is, by its key or its place in an array.
enum class Target : std::uint8_t
{
    Unknown, // a member of no record: read over
    Nothing, // after the document
    Root,
    GloballyMuted,
    GlobalOpacity,
    GlobalVolume,
    Players,
    Seed,
    Player,
    AutoPlay,
    LoopForever,
    Muted,
    Name,
    Playlist,
    Shuffle,
    Volume,
    Window,
    Entry,
    Loops,
    Url,
    AspectRatioMode,
    DisplayIndex,
    Height,
    Opacity,
    Width,
    X,
    Y,
};

// The container whose members or elements come next.
enum class Place : std::uint8_t
{
    Document,
    Root,
    Players,
    Player,
    Playlist,
    Entry,
    Window,
    Done,
};

// The names view string literals, which live as long as the program, so the tables own no text.
struct Key
{
    std::string_view name;
    Target target;
};

// One table for each kind of record, because a name counts only where it belongs: "volume" is a
// player's member, but at the root it is unknown and read over.
constexpr Key RootKeys[] = {
    {"globallyMuted", Target::GloballyMuted}, {"globalOpacity", Target::GlobalOpacity},
    {"globalVolume", Target::GlobalVolume},   {"players", Target::Players},
    {"seed", Target::Seed},
};
constexpr Key PlayerKeys[] = {
    {"autoPlay", Target::AutoPlay}, {"loopForever", Target::LoopForever}, {"muted", Target::Muted},
    {"name", Target::Name},         {"playlist", Target::Playlist},       {"shuffle", Target::Shuffle},
    {"volume", Target::Volume},     {"window", Target::Window},
};
constexpr Key EntryKeys[] = {{"loops", Target::Loops}, {"url", Target::Url}};
constexpr Key WindowKeys[] = {
    {"aspectRatioMode", Target::AspectRatioMode}, {"displayIndex", Target::DisplayIndex}, {"height", Target::Height},
    {"opacity", Target::Opacity}, {"width", Target::Width}, {"x", Target::X}, {"y", Target::Y},
};

// Taking the array by reference keeps its length, so the loop needs no end marker. The match is
// exact: "Volume" gives Unknown.
template <std::size_t N>
Target lookUp(const Key (&keys)[N], std::string_view name)
{
    for (const Key& key : keys) {
        if (key.name == name) {
            return key.target;
        }
    }
    return Target::Unknown;
}

// The enum values double as bit positions: Players is 6, so its mark is 64, and the last one, Y,
// is 26. A value of 32 or more would not fit the masks, and shifting by it would be undefined.
std::uint32_t bit(Target target)
{
    return std::uint32_t{1} << static_cast<unsigned>(target);
}

// Builds the records from the parser's events. Every handler answers false for what from_json
// would read otherwise than plainly (or refuse), which ends the parse without a result.
class DocumentHandler final : public nlohmann::json_sax<Json>
{
public:
    // Gives a session only once the root object has closed. Call it once, since the session is
    // moved out while the place stays Done.
    std::optional<Session> takeSession()
    {
        if (m_place != Place::Done) {
            return std::nullopt;
        }
        return std::move(m_session);
    }

    bool null() override
    {
        if (m_skipDepth > 0) {
            return true;
        }
        // Nothing has to be cleared here, since each record starts out fresh and a repeated key is
        // refused before its value arrives.
        switch (target()) {
        case Target::Unknown:
        // Optional members: null leaves them unset, as they are.
        case Target::GloballyMuted:
        case Target::GlobalOpacity:
        case Target::GlobalVolume:
        case Target::Seed:
        case Target::AutoPlay:
        case Target::LoopForever:
        case Target::Muted:
        case Target::Name:
        case Target::Shuffle:
        case Target::Volume:
        case Target::Loops:
        case Target::AspectRatioMode:
        case Target::DisplayIndex:
        case Target::Height:
        case Target::Opacity:
        case Target::Width:
        case Target::X:
        case Target::Y:
            return true;
        // Reached by null for players, playlist, window or url, as an array element, or as the
        // whole document.
        default:
            return false;
        }
    }

    bool boolean(bool value) override
    {
        if (m_skipDepth > 0) {
            return true;
        }
        switch (target()) {
        case Target::Unknown:
            return true;
        case Target::GloballyMuted:
            m_session.globallyMuted(value);
            return true;
        case Target::AutoPlay:
            m_player.autoPlay(value);
            return true;
        case Target::LoopForever:
            m_player.loopForever(value);
            return true;
        case Target::Muted:
            m_player.muted(value);
            return true;
        case Target::Shuffle:
            m_player.shuffle(value);
            return true;
        default:
            return false;
        }
    }

    bool number_integer(number_integer_t value) override
    {
        // Integer members are tried first, then the fractional ones: -5 for "x" fails integer and
        // is stored as -5.0, while for "name" both refuse it.
        return m_skipDepth > 0 || integer(value) || fraction(static_cast<double>(value));
    }

    bool number_unsigned(number_unsigned_t value) override
    {
        if (m_skipDepth > 0) {
            return true;
        }
        // Beyond the signed range the whole reading reports it against the member's limit.
        if (value <= static_cast<number_unsigned_t>(std::numeric_limits<std::int64_t>::max())
            && integer(static_cast<std::int64_t>(value))) {
            return true;
        }
        // Whole numbers for fractional members arrive here too: 720 for "width" is not taken by
        // integer and is stored as 720.0.
        return fraction(static_cast<double>(value));
    }

    bool number_float(number_float_t value, const string_t& /*text*/) override
    {
        // An integer member written as a fraction is truncated by the whole reading, not here.
        return m_skipDepth > 0 || fraction(value);
    }

    // The library allows a handler to move from the string it passes, so the text need not be
    // copied out of the parser's buffer first.
    bool string(string_t& value) override
    {
        if (m_skipDepth > 0) {
            return true;
        }
        switch (target()) {
        case Target::Unknown:
            return true;
        case Target::Seed:
            m_session.seed(std::move(value));
            return true;
        case Target::Name:
            m_player.name(std::move(value));
            return true;
        case Target::Url:
            m_entry.url(std::move(value));
            return true;
        case Target::AspectRatioMode:
            return aspectRatioMode(value);
        default:
            return false;
        }
    }

    // The interface requires this handler, although JSON text has no binary values.
    bool binary(binary_t& /*value*/) override
    {
        return false;
    }

    bool start_object(std::size_t /*elements*/) override
    {
        if (m_skipDepth > 0) {
            ++m_skipDepth;
            return true;
        }
        switch (target()) {
        case Target::Unknown:
            // Starts counting at the ignored value's own bracket. For {"extra": {"a": [1]}} the
            // depth runs 1, 2, 1, 0, and m_place stays at the enclosing record, which then goes on
            // with its next key.
            m_skipDepth = 1;
            return true;
        case Target::Root:
            m_place = Place::Root;
            return true;
        case Target::Player:
            // The slot was moved from when the previous player closed. A new object and an empty
            // mask keep that player's values and key marks out of this one.
            m_player = Player();
            m_playerKeys = 0;
            m_place = Place::Player;
            return true;
        case Target::Entry:
            // Reset for the same reason as the player, here between the entries of a playlist.
            m_entry = PlaylistEntry();
            m_entryKeys = 0;
            m_place = Place::Entry;
            return true;
        case Target::Window:
            m_window = PlayerWindow();
            m_windowKeys = 0;
            m_place = Place::Window;
            return true;
        default:
            return false;
        }
    }

    bool key(string_t& name) override
    {
        if (m_skipDepth > 0) {
            return true;
        }
        // The place picks the mask along with the table, so "name" may occur once in each player
        // but not twice in the same one.
        switch (m_place) {
        case Place::Root:
            return member(lookUp(RootKeys, name), m_rootKeys);
        case Place::Player:
            return member(lookUp(PlayerKeys, name), m_playerKeys);
        case Place::Entry:
            return member(lookUp(EntryKeys, name), m_entryKeys);
        case Place::Window:
            return member(lookUp(WindowKeys, name), m_windowKeys);
        default:
            return false;
        }
    }

    bool end_object() override
    {
        if (m_skipDepth > 0) {
            --m_skipDepth;
            return true;
        }
        switch (m_place) {
        case Place::Root:
            m_place = Place::Done;
            // The false for a missing players list makes sax_parse fail, so the session is not
            // taken even though the place is already Done.
            return (m_rootKeys & bit(Target::Players)) != 0;
        case Place::Player:
            // The marks show that both keys were seen. That is enough, because a value of the
            // wrong type would already have ended the parse.
            if ((m_playerKeys & bit(Target::Playlist)) == 0 || (m_playerKeys & bit(Target::Window)) == 0) {
                return false;
            }
            m_players.push_back(std::move(m_player));
            m_place = Place::Players;
            return true;
        case Place::Entry:
            // An entry without loops is complete, but one without a url is not.
            if ((m_entryKeys & bit(Target::Url)) == 0) {
                return false;
            }
            m_playlist.push_back(std::move(m_entry));
            m_place = Place::Playlist;
            return true;
        case Place::Window:
            // No mask check here: an empty window object is accepted and gives a default-built
            // window. The player is still open, so further keys belong to it again.
            m_player.window(m_window);
            m_place = Place::Player;
            return true;
        default:
            return false;
        }
    }

    bool start_array(std::size_t /*elements*/) override
    {
        if (m_skipDepth > 0) {
            ++m_skipDepth;
            return true;
        }
        switch (target()) {
        case Target::Unknown:
            m_skipDepth = 1;
            return true;
        case Target::Players:
            m_players.clear();
            m_place = Place::Players;
            return true;
        case Target::Playlist:
            m_playlist.clear();
            m_place = Place::Playlist;
            return true;
        // Refuses an array at the root, directly inside players or playlist, or as the value of
        // any other known member.
        default:
            return false;
        }
    }

    bool end_array() override
    {
        if (m_skipDepth > 0) {
            --m_skipDepth;
            return true;
        }
        switch (m_place) {
        case Place::Players:
            m_session.players(std::move(m_players));
            m_players = {};
            m_place = Place::Root;
            return true;
        case Place::Playlist:
            m_player.playlist(std::move(m_playlist));
            // A moved-from vector has unspecified contents, so the slot is put back to a known
            // empty state for the next player.
            m_playlist = {};
            m_place = Place::Player;
            return true;
        default:
            return false;
        }
    }

    bool parse_error(std::size_t /*position*/, const std::string& /*lastToken*/,
                     const nlohmann::detail::exception& /*error*/) override
    {
        // Makes sax_parse return false on malformed text instead of throwing.
        return false;
    }

private:
    // Array elements and the root have no key, so the place alone names them: inside Playlist the
    // next value must be an Entry. Inside an object, the last key decides.
    Target target() const
    {
        switch (m_place) {
        case Place::Document:
            return Target::Root;
        case Place::Players:
            return Target::Player;
        case Place::Playlist:
            return Target::Entry;
        case Place::Done:
            return Target::Nothing;
        default:
            return m_member;
        }
    }

    // A second value for a member would replace the first in the parsed value; such documents
    // are left to the whole reading.
    bool member(Target target, std::uint32_t& seen)
    {
        m_member = target;
        // Unknown names leave no mark and may therefore repeat. The caller still accepts the key,
        // and the value after it is skipped.
        if (target == Target::Unknown) {
            return true;
        }
        if ((seen & bit(target)) != 0) {
            return false;
        }
        seen |= bit(target);
        return true;
    }

    // The setters check the limits and throw outside them, which ends the parse.
    bool integer(std::int64_t value)
    {
        switch (target()) {
        case Target::Loops:
            m_entry.loops(value);
            return true;
        case Target::DisplayIndex:
            m_window.displayIndex(value);
            return true;
        // Not yet a refusal: the number handlers go on to fraction with the same value.
        default:
            return false;
        }
    }

    bool fraction(double value)
    {
        switch (target()) {
        // Covers unknown members for integers as well, since integer answers false for them.
        case Target::Unknown:
            return true;
        case Target::GlobalOpacity:
            m_session.globalOpacity(value);
            return true;
        case Target::GlobalVolume:
            m_session.globalVolume(value);
            return true;
        case Target::Volume:
            m_player.volume(value);
            return true;
        case Target::Height:
            m_window.height(value);
            return true;
        case Target::Opacity:
            m_window.opacity(value);
            return true;
        case Target::Width:
            m_window.width(value);
            return true;
        case Target::X:
            m_window.x(value);
            return true;
        case Target::Y:
            m_window.y(value);
            return true;
        default:
            return false;
        }
    }

    bool aspectRatioMode(const std::string& name)
    {
        // Names must match in case: "crop" is refused and ends the parse.
        if (name == "Crop") {
            m_window.aspectRatioMode(AspectRatioMode::Crop);
        } else if (name == "Scale") {
            m_window.aspectRatioMode(AspectRatioMode::Scale);
        } else if (name == "Stretch") {
            m_window.aspectRatioMode(AspectRatioMode::Stretch);
        } else {
            return false;
        }
        return true;
    }

    Place m_place = Place::Document;
    // Out of date after a nested record closes, until the next key sets it. JSON puts a key before
    // every value in an object, so the old target is not used.
    Target m_member = Target::Unknown;
    // How deep the parser is inside a value that no record reads.
    std::size_t m_skipDepth = 0;
    // Each mask belongs to the record now open at its level. The root's is never reset, so a
    // handler serves a single document.
    std::uint32_t m_rootKeys = 0;
    std::uint32_t m_playerKeys = 0;
    std::uint32_t m_entryKeys = 0;
    std::uint32_t m_windowKeys = 0;

    Session m_session;
    std::vector<Player> m_players;
    // One slot for each kind is enough, because a player never holds another player, nor an entry
    // another entry.
    Player m_player;
    std::vector<PlaylistEntry> m_playlist;
    PlaylistEntry m_entry;
    PlayerWindow m_window;
};

} // namespace

std::optional<Session> QuickSessionReader::read(std::string_view utf8)
{
    // The parser takes a NUL byte for the end of the text; the whole reading refuses it.
    if (utf8.find('\0') != std::string_view::npos) {
        return std::nullopt;
    }
    DocumentHandler handler;
    try {
        // Strict as the whole reading: no comments, nothing but white space after the value.
        if (!Json::sax_parse(utf8.begin(), utf8.end(), &handler, Json::input_format_t::json, true, false)) {
            return std::nullopt;
        }
    } catch (const ClassMemberConstraintException&) {
        // Covers exceptions derived from this class as well. Others, such as a failed allocation,
        // pass through to the caller.
        return std::nullopt;
    }
    return handler.takeSession();
}

} // namespace orlamo::session
