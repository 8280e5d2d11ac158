// Sizes and durations as the progress dialogs show them.
// The units are powers of 1024, labelled as users know them.
const Kilo = 1024;
const Mega = Kilo * 1024;
const Giga = Mega * 1024;
const Tera = Giga * 1024;

export function bytesToFriendlyString(byteValue) {
    if (byteValue < 0) {
        return "-";
    }
    if (byteValue < Mega) {
        return `${(byteValue / Kilo).toFixed(2)} kB`;
    }
    if (byteValue < Giga) {
        return `${(byteValue / Mega).toFixed(2)} MB`;
    }
    if (byteValue < Tera) {
        return `${(byteValue / Giga).toFixed(2)} GB`;
    }
    return `${(byteValue / Tera).toFixed(2)} TB`;
}

// Hours are not wrapped: a job of 100 hours reads 100:00:00.
export function millisecondsToFriendlyString(millisecondTotal) {
    const pad = value => String(value).padStart(2, "0");
    const seconds = Math.floor(millisecondTotal / 1000) % 60;
    const minutes = Math.floor(millisecondTotal / 60000) % 60;
    const hours = Math.floor(millisecondTotal / 3600000);
    return `${pad(hours)}:${pad(minutes)}:${pad(seconds)}`;
}
