// The action's suggestions script: Zinnor calls runWithString() as the user
// types and shows what it returns as suggestions.

function runWithString(string) {
    if (!string)
        return [];
    return [{title: string}];
}
