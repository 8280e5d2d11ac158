import QtQuick
import QtTest
import QtMultimedia
import Orlamo.Main

import "Fixtures.js" as Fixtures

// The background scan for durations and titles, against a scanner that answers when told.
Item {
    id: root
    width: 600
    height: 400

    FakeScanner {
        id: scanner
    }

    Component {
        id: playlistView
        Playlist {
            width: 300
            height: 400
            metadataScanner: scanner
        }
    }

    // Columns of players, rebuilt on every reset of the players list as the dashboard's are.
    Row {
        id: columns
        Repeater {
            id: columnRepeater
            delegate: Playlist {
                required property PlayerState display
                playerState: display
                metadataScanner: scanner
                width: 200
                height: 300
            }
        }
    }

    TestCase {
        name: "PlaylistScan"
        when: windowShown
        visible: true

        property var views: []

        function newPlayer(urls) {
            const players = OrlamoState.players;
            const player = players.getPlayerById(players.addPlayer());
            for (const url of urls) {
                player.playlist.addFromEntryJson(player.playlist.count, Fixtures.entryRecord(url, url.split("/").pop(), 0));
            }
            return player;
        }

        function showView(player) {
            const view = playlistView.createObject(root, { playerState: player });
            verify(view);
            views.push(view);
            return view;
        }

        function entry(player, row) {
            return player.playlist.data(player.playlist.index(row, 0));
        }

        function lengthOf(item) {
            return item.metadata[PlaylistMetadata.TrackLength];
        }

        function pendingFor(url) {
            return scanner.pending().filter(query => String(query.url) === url);
        }

        function answerWithDuration(query, ms, title) {
            const values = { [MediaMetaData.Duration]: ms };
            if (title !== undefined) {
                values[MediaMetaData.Title] = title;
            }
            const metaData = Fixtures.metaData(values);
            scanner.answer(query, metaData);
            return metaData;
        }

        function cleanup() {
            columnRepeater.model = null;
            for (const view of views) {
                view.destroy();
            }
            views = [];
            wait(0);
            OrlamoState.players.clearAll();
            scanner.reset();
        }

        function test_answersFillDurationAndTitle() {
            const urls = [Fixtures.fileUrl("a.mp4"), Fixtures.fileUrl("b.mp4")];
            const player = newPlayer(urls);
            showView(player);
            tryVerify(() => pendingFor(urls[1]).length === 1);
            answerWithDuration(pendingFor(urls[1])[0], 65000, "Bee");
            answerWithDuration(pendingFor(urls[0])[0], 2000);
            compare(entry(player, 0).time, "00:00:02");
            compare(entry(player, 1).time, "00:01:05");
            compare(entry(player, 1).metadata[PlaylistMetadata.TrackTitle], "Bee");
            compare(entry(player, 1).displayName, "b", "the title goes only into the metadata");
        }

        function test_emptyPlaylistAsksNothing() {
            showView(newPlayer([]));
            wait(20);
            compare(scanner.requests.length, 0);
        }

        // Ids that are not this view's: another view's query, an answer already handled, and a
        // query that was made but never asked.
        function test_staleOrForeignAnswerChangesNothing() {
            const url = Fixtures.fileUrl("a.mp4");
            const player = newPlayer([url]);
            showView(player);
            tryVerify(() => pendingFor(url).length === 1);
            const own = pendingFor(url)[0];
            const stray = Fixtures.metaData({ [MediaMetaData.Duration]: 9000 });
            scanner.fileMetadataLoaded(scanner.getNewFileMetadataQuery(url), stray);
            scanner.fileMetadataLoadFailed({ id: own.id + 1, url: url }, 1, "not ours");
            compare(lengthOf(entry(player, 0)), undefined);
            compare(stray.keysRead, 0);
            answerWithDuration(own, 3000);
            compare(entry(player, 0).time, "00:00:03");
            const late = Fixtures.metaData({ [MediaMetaData.Duration]: 7000 });
            scanner.fileMetadataLoaded(own, late);
            compare(late.keysRead, 0, "a second answer to the same query is stale");
            compare(entry(player, 0).time, "00:00:03");
        }

        function test_sharedUrlIsAskedOnceAndSetsEveryRow() {
            const shared = Fixtures.fileUrl("same.mp4");
            const player = newPlayer([shared, Fixtures.fileUrl("other.mp4"), shared]);
            showView(player);
            tryVerify(() => scanner.pending().length === 2);
            compare(pendingFor(shared).length, 1);
            answerWithDuration(pendingFor(shared)[0], 4000);
            compare(entry(player, 0).time, "00:00:04");
            compare(entry(player, 2).time, "00:00:04");
            compare(entry(player, 1).time, "-");
        }

        function test_failureLeavesTheRowAndTheScanGoesOn() {
            const urls = [Fixtures.fileUrl("broken.mp4"), Fixtures.fileUrl("good.mp4")];
            const player = newPlayer(urls);
            const view = showView(player);
            view.logic.maxQueriesInFlight = 1;
            tryVerify(() => scanner.pending().length === 1);
            scanner.fail(pendingFor(urls[0])[0], "Could not open");
            compare(pendingFor(urls[1]).length, 1, "the next row is asked for at once");
            answerWithDuration(pendingFor(urls[1])[0], 1000);
            compare(entry(player, 0).time, "-");
            compare(entry(player, 1).time, "00:00:01");
        }

        function test_answerWithoutDurationOrTitleMovesOn() {
            const urls = [Fixtures.fileUrl("still.png"), Fixtures.fileUrl("clip.mp4")];
            const player = newPlayer(urls);
            const view = showView(player);
            view.logic.maxQueriesInFlight = 1;
            tryVerify(() => scanner.pending().length === 1);
            scanner.answer(pendingFor(urls[0])[0], Fixtures.metaData({}));
            compare(entry(player, 0).time, "-");
            compare(pendingFor(urls[1]).length, 1);
        }

        function test_clearingThePlaylistDuringAQueryEndsTheScan() {
            const urls = [Fixtures.fileUrl("a.mp4"), Fixtures.fileUrl("b.mp4")];
            const player = newPlayer(urls);
            const view = showView(player);
            view.logic.maxQueriesInFlight = 1;
            tryVerify(() => scanner.pending().length === 1);
            const inFlight = scanner.pending()[0];
            player.playlist.clearAll();
            wait(20);
            answerWithDuration(inFlight, 5000);
            wait(20);
            compare(scanner.requests.length, 1, "nothing is asked for once the playlist is empty");
            compare(player.playlist.count, 0);
        }

        function test_entryRemovedDuringItsQuery() {
            const urls = [Fixtures.fileUrl("gone.mp4"), Fixtures.fileUrl("stays.mp4")];
            const player = newPlayer(urls);
            const view = showView(player);
            view.logic.maxQueriesInFlight = 1;
            tryVerify(() => scanner.pending().length === 1);
            const inFlight = pendingFor(urls[0])[0];
            verify(player.playlist.removeEntry(0));
            answerWithDuration(inFlight, 5000);
            compare(entry(player, 0).time, "-", "the answer for the removed entry lands nowhere");
            tryVerify(() => pendingFor(urls[1]).length === 1);
            answerWithDuration(pendingFor(urls[1])[0], 1000);
            compare(entry(player, 0).time, "00:00:01");
        }

        function test_entriesAddedLaterAreScanned() {
            const first = Fixtures.fileUrl("a.mp4");
            const later = Fixtures.fileUrl("later.mp4");
            const player = newPlayer([first]);
            showView(player);
            tryVerify(() => pendingFor(first).length === 1);
            answerWithDuration(pendingFor(first)[0], 1000);
            player.playlist.addFromEntryJson(0, Fixtures.entryRecord(later, "later", 0));
            tryVerify(() => pendingFor(later).length === 1);
            answerWithDuration(pendingFor(later)[0], 2000);
            compare(entry(player, 0).time, "00:00:02");
            compare(entry(player, 1).time, "00:00:01");
        }

        // Cached answers arrive inside the request; thousands of them in a row must neither
        // overflow the script stack nor be lost.
        function test_longRunOfCachedAnswers() {
            const count = 3000;
            const player = newPlayer([]);
            for (let i = 0; i < count; ++i) {
                const url = Fixtures.fileUrl("cached" + i + ".mp4");
                scanner.cache[url] = Fixtures.metaData({ [MediaMetaData.Duration]: 1000 * (i % 60) });
                player.playlist.addFromEntryJson(i, Fixtures.entryRecord(url, "c" + i, 0));
            }
            showView(player);
            tryVerify(() => lengthOf(entry(player, count - 1)) !== undefined, 60000);
            compare(entry(player, 61).time, "00:00:01");
            compare(entry(player, count - 1).time, "00:00:59");
            compare(scanner.requests.length, count);
        }

        // Removing a player resets the players list, which destroys every column's view and
        // makes new ones. Answers to the old views' queries, and later changes of the playlists,
        // must reach no destroyed view.
        function test_modelResetDuringAScan() {
            const a = Fixtures.fileUrl("a.mp4");
            const b = Fixtures.fileUrl("b.mp4");
            const first = newPlayer([a]);
            const second = newPlayer([b]);
            columnRepeater.model = OrlamoState.players;
            tryVerify(() => scanner.pending().length === 2);
            const oldQueries = scanner.pending();
            const oldViews = [columnRepeater.itemAt(0), columnRepeater.itemAt(1)];
            verify(OrlamoState.players.removePlayerById(first.id));
            tryCompare(columnRepeater, "count", 1);
            verify(columnRepeater.itemAt(0) !== oldViews[0] && columnRepeater.itemAt(0) !== oldViews[1]);
            // The new view of the second player asks for its row again.
            tryVerify(() => pendingFor(b).length === 2);
            const requestsAfterReset = scanner.requests.length;

            const answers = oldQueries.map(query => answerWithDuration(query, 8000));
            for (const metaData of answers) {
                compare(metaData.keysRead, 0, "no destroyed view handles an answer");
            }
            compare(second.playlist.data(second.playlist.index(0, 0)).time, "-");

            second.playlist.addFromEntryJson(1, Fixtures.entryRecord(Fixtures.fileUrl("c.mp4"), "c", 0));
            tryVerify(() => pendingFor(Fixtures.fileUrl("c.mp4")).length > 0);
            wait(20);
            compare(pendingFor(Fixtures.fileUrl("c.mp4")).length, 1, "only the living view asks");
            compare(scanner.requests.length, requestsAfterReset + 1);

            answerWithDuration(pendingFor(b)[pendingFor(b).length - 1], 6000);
            compare(second.playlist.data(second.playlist.index(0, 0)).time, "00:00:06");
        }
    }
}
