import QtQuick
import QtTest
import Orlamo.Main

// The sizes and times the bundle progress dialogs show, reached as importers of the module reach them.
TestCase {
    name: "NumberFormatter"

    function test_bytes_data() {
        return [
            { tag: "unknown", input: -1, text: "-" },
            { tag: "zero", input: 0, text: "0.00 kB" },
            { tag: "one byte", input: 1, text: "0.00 kB" },
            { tag: "half a kB", input: 512, text: "0.50 kB" },
            { tag: "1000 bytes", input: 1000, text: "0.98 kB" },
            { tag: "a byte short of a MB", input: 1048575, text: "1024.00 kB" },
            { tag: "one MB", input: 1048576, text: "1.00 MB" },
            { tag: "5.5 MB", input: 5767168, text: "5.50 MB" },
            { tag: "one GB", input: 1073741824, text: "1.00 GB" },
            { tag: "one TB", input: 1099511627776, text: "1.00 TB" },
            { tag: "no unit past TB", input: Math.pow(1024, 5), text: "1024.00 TB" },
        ];
    }

    function test_bytes(data) {
        compare(NumberFormatter.bytesToFriendlyString(data.input), data.text);
    }

    function test_milliseconds_data() {
        return [
            { tag: "zero", input: 0, text: "00:00:00" },
            { tag: "below a second", input: 999, text: "00:00:00" },
            { tag: "halves are dropped", input: 1500, text: "00:00:01" },
            { tag: "below a minute", input: 59999, text: "00:00:59" },
            { tag: "a minute and a second", input: 61000, text: "00:01:01" },
            { tag: "below an hour", input: 3599999, text: "00:59:59" },
            { tag: "one hour", input: 3600000, text: "01:00:00" },
            { tag: "hours past 99", input: 360000000, text: "100:00:00" },
        ];
    }

    function test_milliseconds(data) {
        compare(NumberFormatter.millisecondsToFriendlyString(data.input), data.text);
    }
}
