import QtQml

// Stands in for the application's metadata scanner: records every request and answers only when
// a test says so, from a cache of its own like the real one.
QtObject {
    id: scanner

    signal fileMetadataLoaded(var query, var metaData)
    signal fileMetadataLoadFailed(var query, int error, string errorString)

    property int nextId: 1000
    // Every query passed to loadFileMetadata, in order.
    property var requests: []
    // URL text -> metadata answered at once inside the request.
    property var cache: ({})

    function getNewFileMetadataQuery(url) {
        const query = { id: nextId, url: url };
        nextId += 1;
        return query;
    }

    function loadFileMetadata(query) {
        requests.push(query);
        const cached = cache[String(query.url)];
        if (cached !== undefined) {
            fileMetadataLoaded(query, cached);
        }
    }

    // The queries not answered yet, oldest first.
    property var answered: ({})
    function pending() {
        return requests.filter(query => answered[query.id] === undefined && cache[String(query.url)] === undefined);
    }

    function answer(query, metaData) {
        answered[query.id] = true;
        fileMetadataLoaded(query, metaData);
    }

    function fail(query, errorString) {
        answered[query.id] = true;
        fileMetadataLoadFailed(query, 1, errorString);
    }

    function reset() {
        requests = [];
        cache = {};
        answered = {};
    }
}
