// Fills the splash page's bottom row from the native side: the system text
// from the page command get_system_text, then the application version.
// Failures are left uncaught on purpose: the script stops at the first one
// and the texts not yet replaced keep their initial values.
(function () {
  const api = window.__QUORVALE__;
  const invoke = api.invoke.bind(api);
  const getVersion = api.app.getVersion.bind(api.app);

  async function fillBottomRow() {
    const systemText = document.getElementById("system-text");
    if (systemText) {
      const text = await invoke("get_system_text", {});
      systemText.textContent = "Quorvale/" + text;
    }
    const version = document.getElementById("version");
    if (version) {
      const number = await getVersion();
      version.textContent = "Version " + number;
    }
  }

  fillBottomRow();
})();
