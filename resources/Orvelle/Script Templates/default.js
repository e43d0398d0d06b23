// The action's default script: Zinnor calls run() when the action is opened
// without an argument, runWithString() with typed text, runWithPaths() with
// files. Return a string, or result items, to show them.

function run() {
    return "Hello from the action.";
}

function runWithString(string) {
    return string;
}

function runWithPaths(paths) {
    return paths;
}
