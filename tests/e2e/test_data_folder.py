"""The web views keep cookies, cache and storage in one folder, $XDG_DATA_HOME (and the
cache in $XDG_CACHE_HOME) joined with "quorvale.client", and that folder outlives the run:
what a page stored in one run is there in the next."""

import os

from harness import wait_until

STORE_PAGE = """\
<!DOCTYPE html>
<html><head><meta charset="utf-8"><script src="/report.js"></script></head><body>
<script>
  const found = localStorage.getItem("quorvale-test") || "";
  localStorage.setItem("quorvale-test", "kept");
  document.cookie = "quorvale-cookie=kept; max-age=3600; path=/";
  report({kind: "store", found: found, cookie: document.cookie});
</script></body></html>
"""


def files_below(folder):
    return [os.path.join(root, name) for root, _, names in os.walk(folder) for name in names]


def run_once(desktop, companion, client_app):
    earlier = len(companion.reports())
    app = desktop.launch(client_app, "--server", companion.url + "store", name="client")

    def new_report():
        reports = [r for r in companion.reports()[earlier:] if r.get("kind") == "store"]
        return reports[0] if reports else None

    return app, wait_until(new_report, 60, message="the store page's report")


def test_storage_is_kept_in_the_data_folder_across_runs(desktop, companion, client_app):
    companion.set_page("/store", STORE_PAGE)
    data_folder = os.path.join(desktop.data_home, "quorvale.client")
    cache_folder = os.path.join(desktop.cache_home, "quorvale.client")

    first, report = run_once(desktop, companion, client_app)
    assert report["found"] == ""
    # The folders are made on first use, in the places the desktop's XDG variables name.
    wait_until(lambda: os.path.isdir(data_folder) and os.path.isdir(cache_folder)
               and any("localstorage" in path.lower() for path in files_below(data_folder)), 30,
               message="the data and cache folders, with local storage")
    assert any("localstorage" in path.lower() for path in files_below(data_folder))
    # Ended as a user ends it: the tray's "Quit".
    desktop.tray.wait_for_item(pid=first.pid).activate_label("Quit")
    assert first.wait_exit(timeout=20) == 0

    second, report = run_once(desktop, companion, client_app)
    assert report["found"] == "kept"
    second.kill()
