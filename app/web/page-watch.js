// The watch's side in the page (PageWatch.cpp): fetches the replay, keeps it, hands the program its
// fields, wires the controls of #watch (pause, four times as fast) and loads the page of a
// continued game's next run, keeping its speed (?run=N&fast=1).
(function () {
  let replay = null, quick = false;
  const segmentAt = index => {
    if (index < 0) return replay;
    const before = Array.isArray(replay.before) ? replay.before : [];
    return index < before.length ? before[index] : replay;
  };
  const text = value => {
    if (typeof value === 'string') return value;
    if (typeof value === 'number') return String(value);
    if (Array.isArray(value)) return value.filter(line => typeof line === 'string').join('\n');
    return '';
  };
  const setFast = fast => {
    quick = fast;
    Module['_pkWebWatchFast'](quick ? 1 : 0);
    document.getElementById('watch-fast').textContent = quick ? '×1' : '×4';
  };
  const controls = () => {
    const pause = document.getElementById('watch-pause'), fast = document.getElementById('watch-fast');
    let paused = false;
    pause.onclick = () => {
      paused = !paused;
      Module['_pkWebWatchPause'](paused ? 1 : 0);
      pause.textContent = paused ? 'Play' : 'Pause';
    };
    fast.onclick = () => setFast(!quick);
    setFast(new URLSearchParams(window.location.search).get('fast') === '1');
    document.getElementById('watch').hidden = false;
  };
  Module.pkWatch = {
    fetch: url => {
      window.fetch(url).then(answer => {
        if (!answer.ok) throw new Error('the service answered ' + answer.status);
        return answer.json();
      }).then(found => {
        if (!found || typeof found !== 'object' || Array.isArray(found)) throw new Error('the service sent no replay');
        replay = found;
        controls();
        Module['_pkWebWatchStart']();
      }).catch(error => {
        console.warn('Plonkit!: cannot fetch the replay from ' + url + ' (' + (error.message || error) + ')');
        Module.pkShowMessage('This game cannot be watched: the replay could not be fetched from the score service.');
      });
    },
    segments: () => 1 + (Array.isArray(replay.before) ? replay.before.length : 0),
    field: (index, name) => {
      const segment = segmentAt(index);
      return segment && typeof segment === 'object' && name in segment ? text(segment[name]) : null;
    },
    showRun: (run, runs) => {
      const label = document.getElementById('watch-run');
      label.textContent = 'Run ' + run + ' of ' + runs;
      label.hidden = runs < 2;
    },
    // In place of this page, so that going back leaves the watch rather than a run of it.
    nextRun: run => {
      const query = new URLSearchParams(window.location.search);
      query.set('run', String(run));
      query.set('fast', quick ? '1' : '0');
      window.location.replace(window.location.pathname + '?' + query.toString());
    },
    ended: () => {
      document.getElementById('watch-pause').disabled = true;
      document.getElementById('watch-fast').disabled = true;
    },
  };
  window.plonkit.watch = () => JSON.parse(UTF8ToString(Module['_pkWebWatchState']()));
})();
