# Doxygen input filter for the public headers: their plain "//" comments become documentation.
#   - the comment block above "#pragma once" documents the file;
#   - a comment block directly above a declaration documents it, and also the declarations that
#     follow it at the same indentation without a blank line between them (overloads, a family);
#   - a comment block followed by a blank line or by preprocessor lines other than a #define is a
#     note on what follows, not documentation, and so are section rulers ("// ---- ...");
#   - a comment after a member on its line documents that member.
# No line moves, so doxygen's warnings point at the header's own lines. Run as
#   awk -v root=SOURCE_ROOT -f doxygen-filter.awk HEADER

# Doxygen reads \ @ < & # as markup; in these comments they are plain text.
function plain(text) {
    gsub(/\\/, "\\\\", text)
    gsub(/@/, "\\@", text)
    gsub(/</, "\\<", text)
    gsub(/&/, "\\\\&", text)
    gsub(/#/, "\\#", text)
    return text
}

function isComment(line) { return line ~ /^[ \t]*\/\/( |$)/ && line !~ /^[ \t]*\/\/ ----/ }
function isBlank(line) { return line ~ /^[ \t]*$/ }
function isPreprocessor(line) { return line ~ /^[ \t]*#/ }
function isDefine(line) { return line ~ /^[ \t]*#[ \t]*define[ \t]/ }
function indentOf(line) {
    match(line, /^[ \t]*/)
    return substr(line, 1, RLENGTH)
}
function commentText(line) {
    sub(/^[ \t]*\/\/ ?/, "", line)
    return plain(line)
}
function trailing(line,    code, note) {
    if (line !~ /[;,][ \t]+\/\/ /) return line
    code = line
    sub(/[ \t]+\/\/ .*$/, "", code)
    note = line
    sub(/^.*[;,][ \t]+\/\/ /, "", note)
    return code "  ///< " plain(note)
}
# A declaration ends on this line with a ";" or an inline body's "}"; a body opens with a "{".
function endsDeclaration(line) { return line ~ /[;}][ \t]*(\/\/.*)?$/ }
function opensBody(line) { return line ~ /\{[ \t]*(\/\/.*)?$/ }

function printNote(    i) {
    for (i = 1; i <= ncomment; i++) print comment[i]
    ncomment = 0
}

# The comment block as documentation of the run of declarations below it.
function flushRun(    i, shared, indent, line, ended, closed) {
    shared = ""
    for (i = 1; i <= ncomment; i++) {
        print indentOf(comment[i]) "/// " commentText(comment[i])
        shared = shared (i > 1 ? " " : "") commentText(comment[i])
    }
    gsub(/\*\//, "* /", shared)
    indent = indentOf(run[1])
    ended = endsDeclaration(run[1])
    closed = opensBody(run[1])
    print trailing(run[1])
    for (i = 2; i <= nrun; i++) {
        line = trailing(run[i])
        if (!closed && ended && indentOf(run[i]) == indent && run[i] !~ /^[ \t]*(public|protected|private):/) {
            line = indent "/** " shared " */ " substr(line, length(indent) + 1)
        }
        if (opensBody(run[i])) closed = 1
        ended = endsDeclaration(run[i])
        print line
    }
    ncomment = 0
    nrun = 0
}

BEGIN { inHeader = 1; ncomment = 0; nrun = 0 }

inHeader && /^#pragma once/ { inHeader = 0; print; next }
inHeader && isComment($0) {
    if (fileDocumented++) {
        print "/// " commentText($0)
    } else {
        # \file names the header as the reference shows it: its path below the source root.
        name = FILENAME
        if (index(name, root "/") == 1) name = substr(name, length(root) + 2)
        print "/// \\file " name " " commentText($0)
    }
    next
}

# A run of declarations below a comment block ends at a blank line or the next comment.
nrun > 0 {
    if (isBlank($0) || isComment($0) || isPreprocessor($0)) {
        flushRun()
    } else {
        run[++nrun] = $0
        next
    }
}

isComment($0) { comment[++ncomment] = $0; next }

ncomment > 0 {
    if (isDefine($0)) {
        run[++nrun] = $0
        next
    }
    if (isBlank($0) || isPreprocessor($0)) {
        printNote()
    } else {
        run[++nrun] = $0
        next
    }
}

{ print trailing($0) }

END {
    if (nrun > 0) flushRun()
    printNote()
}
