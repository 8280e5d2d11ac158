.pragma library

const CategoryNamePrefix = "orlamo.qml";

// The name is used as given, so a category reads exactly as the view named it.
function getFullName(name) {
    return [CategoryNamePrefix, name].join(".");
}
