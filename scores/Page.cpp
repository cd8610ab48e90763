/*
 * Builds the leaderboard page as one string: renderPage writes the head and styles, has table add
 * a section for each board in the order given, then closes with the rename form. Mode names,
 * player names and links pass through escapeHtml on their way into the markup, while ranks and
 * scores go in as plain digits.
 */
#include "Page.h"

std::string escapeHtml(const std::string& text) {
    std::string out;
    for (char c : text) {
        // Each character of the input is looked at once, so the & of an entity just written is not
        // escaped again. Escape a text only once: a second call turns &lt; into &amp;lt;.
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&#39;"; break;
        default: out += c;
        }
    }
    return out;
}

namespace {

std::string replayLink(int64_t gameId, const std::string& watchLink) {
    // Game 42 gives /v1/games/42/replay here; otherwise the id goes straight onto the end, so
    // watchLink must already end in its "replay=".
    if (watchLink.empty()) return "/v1/games/" + std::to_string(gameId) + "/replay";
    return watchLink + std::to_string(gameId);
}

std::string table(const Board& board, const std::string& watchLink) {
    // Any period other than "week" is headed as all time.
    std::string html = "<section><h2>" + escapeHtml(board.mode) +
                       (board.period == "week" ? ", this week" : ", all time") +
                       "</h2><table><tr><th>#</th><th>Player</th><th>Score</th></tr>";
    for (const Entry& e : board.entries) {
        html += "<tr><td>" + std::to_string(e.rank) + "</td><td>" + escapeHtml(e.name) + "</td><td><a href=\"" +
                escapeHtml(replayLink(e.gameId, watchLink)) + "\">" + std::to_string(e.score) + "</a></td></tr>";
    }
    // The cell spans the three columns of the header row; change them together.
    if (board.entries.empty()) html += "<tr><td colspan=\"3\">No games yet</td></tr>";
    return html + "</table></section>";
}

} // namespace

std::string renderPage(const std::vector<Board>& boards, const std::string& watchLink) {
    std::string html = "<!doctype html><html><head><meta charset=\"utf-8\"><meta name=\"viewport\" "
                       "content=\"width=device-width\"><title>Plonkit! leaderboards</title><style>body{font-family:"
                       "sans-serif;margin:1em}section{display:inline-block;vertical-align:top;margin:0 1em 1em 0}"
                       "td,th{padding:0 .5em;text-align:left}</style></head><body><h1>Plonkit! leaderboards</h1>"
                       "<p>Every score here is the score its game reaches when the service plays it again.</p>";
    for (const Board& board : boards) html += table(board, watchLink);
    // This string also closes the body and html elements, so sections must be added before it.
    html += "<h2>Your name</h2><form method=\"post\" action=\"/v1/players/name\"><label>Player key (player.key in "
            "the game's data directory) <input name=\"player\" type=\"password\" required></label> <label>Name "
            "<input name=\"name\" maxlength=\"24\" required></label> <button>Rename</button></form></body></html>";
    return html;
}
