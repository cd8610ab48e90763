// The page's services layer, which the game's service calls reach (WebServices.cpp). A score
// service configured for the page replaces `leaderboards` and `submitScore` here.
(function () {
  const notice = text => { if (Module.pkNotice) Module.pkNotice(text); };
  const copy = text => {
    if (!navigator.clipboard) {
      notice('The clipboard is not available here, so nothing was copied.');
      return;
    }
    navigator.clipboard.writeText(text).then(() => notice('The share text is copied to the clipboard.'), error => {
      console.warn('Plonkit!: cannot reach the clipboard (' + (error.message || error.name) + ')');
      notice('The clipboard is not available here, so nothing was copied.');
    });
  };
  Module.pkServices = {
    // The phone's own share sheet where the browser has one; the clipboard elsewhere.
    share: (title, text) => {
      if (!navigator.share) {
        copy(text);
        return;
      }
      navigator.share({ title, text }).catch(error => {
        if (error.name !== 'AbortError') copy(text);  // AbortError: the player closed the sheet
      });
    },
    // True when the tab opened. It runs inside the tap's handling, so the browser lets it open; it
    // is opened blank first so that the page it shows gets no handle on this one.
    open: link => {
      const tab = window.open('', '_blank');
      if (!tab) {
        notice('The browser blocked the new tab; allow pop-ups for this page to open it.');
        return false;
      }
      tab.opener = null;
      tab.location.href = link;
      return true;
    },
    leaderboards: () => notice('Leaderboards are not available in the browser.'),
    submitScore: () => {},
  };
})();
