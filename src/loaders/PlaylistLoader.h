#pragma once

#include "loaders/PlaylistFileContents.h"
#include "loaders/StringLoader.h"

namespace orlamo
{

// The base of every playlist loader; the file discrimination files them under their MIME types.
class PlaylistLoader : public StringLoader<PlaylistFileContents>
{
public:
    using StringLoader<PlaylistFileContents>::StringLoader;
};

} // namespace orlamo
