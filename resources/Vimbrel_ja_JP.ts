<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ja_JP" sourcelanguage="en">
<context>
    <name>AutoRun</name>
    <message>
        <source>-load needs the name of a schedule file.</source>
        <translation>-load にはスケジュールファイルの名前が必要です。</translation>
    </message>
    <message>
        <source>-autorun-timeout needs a number of seconds above 0, not "%1"; %2 s are used.</source>
        <translation>-autorun-timeout には 0 より大きい秒数が必要です (「%1」は使えません)。%2 秒を使います。</translation>
    </message>
    <message>
        <source>The server or the target was not reached within %1 s.</source>
        <translation>%1 秒以内にサーバーまたはターゲットに届きませんでした。</translation>
    </message>
    <message>
        <source>Autorun: the target is ready; Start.</source>
        <translation>自動実行: ターゲットの準備ができました。開始します。</translation>
    </message>
    <message>
        <source>The run was refused: %1</source>
        <translation>実行は拒否されました: %1</translation>
    </message>
    <message>
        <source>The run ended well.</source>
        <translation>実行は正常に終了しました。</translation>
    </message>
    <message>
        <source>The run ended with an error.</source>
        <translation>実行はエラーで終了しました。</translation>
    </message>
    <message>
        <source>The target disconnected before the run ended.</source>
        <translation>実行が終わる前にターゲットが切断しました。</translation>
    </message>
    <message>
        <source>The connection to the server was lost before the run ended.</source>
        <translation>実行が終わる前にサーバーとの接続が切れました。</translation>
    </message>
    <message>
        <source>PROMPT: %1</source>
        <translation>確認: %1</translation>
    </message>
    <message>
        <source>Type ok and Enter to confirm it.</source>
        <translation>ok と入力して Enter を押すと OK と答えます。</translation>
    </message>
    <message>
        <source>Autorun: no prompt is waiting.</source>
        <translation>自動実行: 待っている確認はありません。</translation>
    </message>
    <message>
        <source>Confirmed: %1</source>
        <translation>OK と答えました: %1</translation>
    </message>
    <message>
        <source>Autorun: exit status %1.</source>
        <translation>自動実行: 終了ステータス %1。</translation>
    </message>
    <message>
        <source>The server or the target stayed away longer than %1 s.</source>
        <translation>サーバーまたはターゲットが %1 秒を超えて戻りませんでした。</translation>
    </message>
    <message>
        <source>Autorun: the server and the target are back; the run goes on.</source>
        <translation>自動実行: サーバーとターゲットが戻りました。実行を続けます。</translation>
    </message>
    <message>
        <source>Autorun: the run is held until the server and the target are back (at most %1 s).</source>
        <translation>自動実行: サーバーとターゲットが戻るまで実行を保留します (最大 %1 秒)。</translation>
    </message>
    <message>
        <source>The run ended, but not every entry ended well: %1.</source>
        <translation>実行は終わりましたが、正常に終了しなかったエントリーがあります: %1。</translation>
    </message>
    <message>
        <source>entry %1: end of measurement released</source>
        <translation>エントリー %1: 測定の終了を解除</translation>
    </message>
    <message>
        <source>entry %1: measured again (%2)</source>
        <translation>エントリー %1: 測定し直し (%2)</translation>
    </message>
    <message>
        <source>Autorun: release asked for.</source>
        <translation>自動実行: 保留の解除が求められました。</translation>
    </message>
    <message>
        <source>Autorun: only "ok" and "release" are understood here.</source>
        <translation>自動実行: ここでは "ok" と "release" だけが使えます。</translation>
    </message>
    <message>
        <source>Autorun: the target is ready; Start waits until the schedule is loaded.</source>
        <translation>自動実行: ターゲットの準備ができました。開始はスケジュールの読み込みが終わるまで待ちます。</translation>
    </message>
    <message>
        <source>Usage: vimbrel [options]
  -c FILE, -config FILE   read this configuration file instead of "config.cfg"
  -e                      show the interface in English (no translation)
  -root DIR               root directory of the file dialogs
  -load FILE              load this schedule at start, as Load does
  -autorun                press Start as soon as the target is ready, copy the log
                          to standard output and end when the run ends:
                          exit status 0 ended well, 1 ended with an error or was
                          refused, 2 server or target not reached in time or away
                          longer than the time-out (the run is held meanwhile);
                          a line "ok" on standard input confirms the oldest prompt,
                          "release" releases the holds past their wait warning
  -autorun-timeout SEC    time allowed to reach the server and the target, and for
                          them to come back when they go away (default 60)
  -confirm-prompts        with -autorun: confirm every prompt by itself (dry runs)
  -accept-warnings        with -autorun: start although entries have warnings (each
                          is logged and named in the run report); without it such a
                          run is refused with exit status 1
  -help                   show this text and end
  -version                show the version and end
</source>
        <translation>使い方: vimbrel [オプション]
  -c FILE, -config FILE   "config.cfg" の代わりにこの設定ファイルを読む
  -e                      画面を英語で表示する (翻訳しない)
  -root DIR               ファイル選択ダイアログのルートディレクトリ
  -load FILE              起動時にこのスケジュールを「読み込み」と同じく読み込む
  -autorun                ターゲットの準備ができたらすぐに「開始」を押し、ログを
                          標準出力にも書き、実行が終わったら終了する:
                          終了ステータス 0 正常終了、1 エラーで終了または開始を
                          拒否、2 時間内にサーバーまたはターゲットに届かない、または
                          時間を超えて戻らない (その間は実行を保留する);
                          標準入力の行 "ok" は一番古い確認に OK と答え、
                          "release" は待ち警告を過ぎた保留を解除する
  -autorun-timeout SEC    サーバーとターゲットに届くまで、また離れた後に戻るまでの
                          待ち時間 (秒、既定 60)
  -confirm-prompts        -autorun と共に: 確認にはすべて自動で OK と答える (試運転用)
  -accept-warnings        -autorun と共に: エントリーに警告があっても開始する (警告は
                          それぞれログに書き、実行レポートに記す); これがないと
                          その実行は拒否され、終了ステータスは 1
  -help                   この説明を表示して終了する
  -version                バージョンを表示して終了する
</translation>
    </message>
    <message>
        <source>Entries that did not end well: %1.</source>
        <translation>正常に終わらなかったエントリー: %1。</translation>
    </message>
    <message>
        <source>entry %1: ended with an error (%2)</source>
        <translation>エントリー %1: エラーで終了 (%2)</translation>
    </message>
    <message>
        <source>entry %1: ended with an error</source>
        <translation>エントリー %1: エラーで終了</translation>
    </message>
    <message>
        <source>entry %1: stopped</source>
        <translation>エントリー %1: 停止</translation>
    </message>
</context>
<context>
    <name>BlockFileCheck</name>
    <message>
        <source>no block file is named</source>
        <translation>ブロックファイルが指定されていません</translation>
    </message>
    <message>
        <source>it does not exist</source>
        <translation>ファイルがありません</translation>
    </message>
    <message>
        <source>it is not a plain file</source>
        <translation>通常のファイルではありません</translation>
    </message>
    <message>
        <source>it is larger than 1 MiB</source>
        <translation>1 MiB より大きいファイルです</translation>
    </message>
    <message>
        <source>it cannot be read (%1)</source>
        <translation>読み込めません (%1)</translation>
    </message>
    <message>
        <source>it is a measured data file (9809), not a block file</source>
        <translation>ブロックファイルではなく測定データファイル (9809) です</translation>
    </message>
    <message>
        <source>it holds no usable "%1" block line</source>
        <translation>使える "%1" ブロック行がありません</translation>
    </message>
</context>
<context>
    <name>Body</name>
    <message>
        <source>Vimbrel</source>
        <translation>Vimbrel</translation>
    </message>
    <message>
        <source>Number of the running entry</source>
        <translation>実行中のエントリー番号</translation>
    </message>
    <message>
        <source>Stage of the running entry</source>
        <translation>実行中のエントリーの段階</translation>
    </message>
    <message>
        <source>Select Schedule (CSV)</source>
        <translation>スケジュール選択 (CSV)</translation>
    </message>
    <message>
        <source>Load</source>
        <translation>読み込み</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>保存</translation>
    </message>
    <message>
        <source>Clear on Load</source>
        <translation>読み込み時にクリア</translation>
    </message>
    <message>
        <source>Edit Line</source>
        <translation>行の編集</translation>
    </message>
    <message>
        <source>New Top</source>
        <translation>先頭に新規</translation>
    </message>
    <message>
        <source>New Bottom</source>
        <translation>末尾に新規</translation>
    </message>
    <message>
        <source>Show Cut Buffer</source>
        <translation>カットバッファを表示</translation>
    </message>
    <message>
        <source>Come Back at Bottom</source>
        <translation>末尾に戻す</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>クリア</translation>
    </message>
    <message>
        <source>Show Log</source>
        <translation>ログを表示</translation>
    </message>
    <message>
        <source>Show Tarvo Stat</source>
        <translation>Tarvo の状態を表示</translation>
    </message>
    <message>
        <source>Show Tarvo Log.</source>
        <translation>Tarvo のログを表示</translation>
    </message>
    <message>
        <source>Show Exec. Stat.</source>
        <translation>実行状態を表示</translation>
    </message>
    <message>
        <source>Vimbrel / Cut Buffer</source>
        <translation>Vimbrel / カットバッファ</translation>
    </message>
    <message>
        <source>The schedule [%1] could not be loaded.</source>
        <translation>スケジュール [%1] を読み込めませんでした。</translation>
    </message>
    <message>
        <source>The entry in measurement ends normally, then the run stops. Press again to undo.</source>
        <translation>測定中のエントリーを最後まで測定してから実行を止めます。もう一度押すと取り消します。</translation>
    </message>
    <message>
        <source>&amp;Start</source>
        <translation>開始(&amp;S)</translation>
    </message>
    <message>
        <source>S&amp;top</source>
        <translation>停止(&amp;T)</translation>
    </message>
    <message>
        <source>Stop &amp;after this entry</source>
        <translation>このエントリーの後で停止(&amp;A)</translation>
    </message>
    <message>
        <source>&amp;Resume</source>
        <translation>再開(&amp;R)</translation>
    </message>
    <message>
        <source>Resume this entry from where it stopped</source>
        <translation>このエントリーを止まったところから再開</translation>
    </message>
    <message>
        <source>T&amp;his(here)</source>
        <translation>このエントリー(ここから)(&amp;H)</translation>
    </message>
    <message>
        <source>Resume this entry from its beginning</source>
        <translation>このエントリーを最初から再開</translation>
    </message>
    <message>
        <source>This(&amp;Begin)</source>
        <translation>このエントリー(最初から)(&amp;B)</translation>
    </message>
    <message>
        <source>Resume with the next entry</source>
        <translation>次のエントリーから再開</translation>
    </message>
    <message>
        <source>&amp;Next</source>
        <translation>次のエントリー(&amp;N)</translation>
    </message>
    <message>
        <source>Shows the prompt window</source>
        <translation>確認ウィンドウを表示します</translation>
    </message>
    <message>
        <source>Removes every entry from the cut buffer (not those a run still measures)</source>
        <translation>カットバッファのエントリーをすべて削除します (実行中の測定に使われているものを除く)</translation>
    </message>
    <message>
        <source>Empty Cut Buffer</source>
        <translation>カットバッファを空にする</translation>
    </message>
    <message numerus="yes">
        <source>%n operator action(s) waiting</source>
        <translation>
            <numerusform>オペレーター操作待ち %n 件</numerusform>
        </translation>
    </message>
    <message>
        <source>A run is going on: Start is ignored. Stop the run first.</source>
        <translation>実行中のため「開始」は無視しました。先に実行を停止してください。</translation>
    </message>
    <message>
        <source>Start refused: %1</source>
        <translation>開始を拒否しました: %1</translation>
    </message>
    <message>
        <source>The invalid values of the schedule are fixed: Start can run it.</source>
        <translation>スケジュールの不正な値は直りました: 「開始」で実行できます。</translation>
    </message>
    <message>
        <source>Vimbrel / Run</source>
        <translation>Vimbrel / 実行</translation>
    </message>
    <message>
        <source>Resume refused: the schedule was replaced since the run stopped, and its entries are only in the cut buffer now. Start runs the new schedule.</source>
        <translation>再開を拒否しました: 実行の停止後にスケジュールが置き換えられ、その実行のエントリーは今はカットバッファにしかありません。新しいスケジュールは「開始」で実行します。</translation>
    </message>
    <message>
        <source>cut</source>
        <comment>the entry being measured is in the cut buffer</comment>
        <translation>切取</translation>
    </message>
    <message>
        <source>Go to Entry...</source>
        <translation>エントリーへ移動...</translation>
    </message>
    <message>
        <source>Find...</source>
        <translation>検索...</translation>
    </message>
    <message>
        <source>A schedule is being loaded: Start waits until the whole schedule is in.</source>
        <translation>スケジュールを読み込み中です: 開始はスケジュールをすべて読み込むまで待ちます。</translation>
    </message>
    <message>
        <source>Nothing to measure: the schedule is empty.</source>
        <translation>測定するものがありません: スケジュールが空です。</translation>
    </message>
    <message>
        <source>Nothing to measure: no entry of the schedule is checked.</source>
        <translation>測定するものがありません: スケジュールにチェックされたエントリーがありません。</translation>
    </message>
    <message>
        <source>Warning at Start: %1</source>
        <translation>開始時の警告: %1</translation>
    </message>
    <message numerus="yes">
        <source>%n warning(s) accepted by -accept-warnings: the run starts.</source>
        <translation>
            <numerusform>-accept-warnings により %n 件の警告を受け入れました: 実行を開始します。</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n warning(s) of the checked entries were not accepted (start with -accept-warnings to run anyway): %1</source>
        <translation>
            <numerusform>チェックされたエントリーの警告 %n 件が受け入れられていません (それでも実行するには -accept-warnings を付けて起動してください): %1</numerusform>
        </translation>
    </message>
    <message>
        <source>Vimbrel / Start</source>
        <translation>Vimbrel / 開始</translation>
    </message>
    <message>
        <source>Start cancelled: the warnings were not accepted.</source>
        <translation>開始を取り消しました: 警告が受け入れられませんでした。</translation>
    </message>
    <message numerus="yes">
        <source>%n warning(s) of the checked entries. Start the run anyway?</source>
        <translation>
            <numerusform>チェックされたエントリーに警告が %n 件あります。それでも実行を開始しますか?</numerusform>
        </translation>
    </message>
    <message>
        <source>The warnings were accepted: the run starts.</source>
        <translation>警告が受け入れられました: 実行を開始します。</translation>
    </message>
    <message>
        <source>%1 (the server stopped answering)</source>
        <translation>%1 (サーバーが応答しなくなりました)</translation>
    </message>
    <message>
        <source>&amp;Undo</source>
        <translation>元に戻す(&amp;U)</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>元に戻す</translation>
    </message>
    <message>
        <source>Re&amp;do</source>
        <translation>やり直す(&amp;D)</translation>
    </message>
    <message>
        <source>Redo</source>
        <translation>やり直す</translation>
    </message>
    <message>
        <source>Undo %1</source>
        <translation>元に戻す: %1</translation>
    </message>
    <message>
        <source>Nothing to undo</source>
        <translation>元に戻す操作はありません</translation>
    </message>
    <message>
        <source>Redo %1</source>
        <translation>やり直す: %1</translation>
    </message>
    <message>
        <source>Nothing to redo</source>
        <translation>やり直す操作はありません</translation>
    </message>
    <message>
        <source>When an entry ends in error, the run goes on with the next checked entry instead of stopping. The failed entry is still reported as an error.</source>
        <translation>エントリーがエラーで終わったとき、実行を停止せずにチェックされた次のエントリーへ進みます。失敗したエントリーはエラーとして報告されます。</translation>
    </message>
    <message>
        <source>Go on with the next checked entry after an entry error</source>
        <translation>エントリーのエラーの後、チェックされた次のエントリーへ進む</translation>
    </message>
    <message>
        <source>Go on after an &amp;error</source>
        <translation>エラーの後も続行(&amp;E)</translation>
    </message>
    <message numerus="yes">
        <source>Operator: Start pressed (%n entries checked).</source>
        <translation>
            <numerusform>オペレーター: 「開始」を押しました (チェックされたエントリー %n 件)。</numerusform>
        </translation>
    </message>
    <message>
        <source>Operator: Stop pressed.</source>
        <translation>オペレーター: 「停止」を押しました。</translation>
    </message>
    <message>
        <source>Operator: Stop after this entry on.</source>
        <translation>オペレーター: 「このエントリーの後で停止」をオンにしました。</translation>
    </message>
    <message>
        <source>Operator: Stop after this entry off.</source>
        <translation>オペレーター: 「このエントリーの後で停止」をオフにしました。</translation>
    </message>
    <message>
        <source>Operator: Go on after an error on.</source>
        <translation>オペレーター: 「エラーの後も続行」をオンにしました。</translation>
    </message>
    <message>
        <source>Operator: Go on after an error off.</source>
        <translation>オペレーター: 「エラーの後も続行」をオフにしました。</translation>
    </message>
    <message>
        <source>from where this entry stopped</source>
        <translation>このエントリーの止まったところから</translation>
    </message>
    <message>
        <source>from the beginning of this entry</source>
        <translation>このエントリーの最初から</translation>
    </message>
    <message>
        <source>from the next entry</source>
        <translation>次のエントリーから</translation>
    </message>
    <message>
        <source>Operator: Resume pressed (%1).</source>
        <translation>オペレーター: 「再開」を押しました (%1)。</translation>
    </message>
    <message>
        <source>Operator: Clear pressed.</source>
        <translation>オペレーター: 「クリア」を押しました。</translation>
    </message>
    <message>
        <source>Operator: Load pressed.</source>
        <translation>オペレーター: 「読み込み」を押しました。</translation>
    </message>
    <message>
        <source>Operator: Save pressed.</source>
        <translation>オペレーター: 「保存」を押しました。</translation>
    </message>
    <message>
        <source>Operator: Release Hold confirmed.</source>
        <translation>オペレーター: 保留の解除を確定しました。</translation>
    </message>
    <message>
        <source>Autorun: prompt confirmed (%1).</source>
        <translation>Autorun: 確認を済ませました (%1)。</translation>
    </message>
    <message>
        <source>Operator: prompt confirmed (%1).</source>
        <translation>オペレーター: 確認しました (%1)。</translation>
    </message>
</context>
<context>
    <name>CloseGuard</name>
    <message>
        <source>The run did not end in time; Vimbrel closes anyway.</source>
        <translation>実行が時間内に終わりませんでした。Vimbrel をそのまま閉じます。</translation>
    </message>
    <message>
        <source>Stop and Close</source>
        <translation>停止して閉じる</translation>
    </message>
    <message>
        <source>A run is in progress.
Stop it and close Vimbrel? "Stop" is sent to the target; the entry being measured counts as stopped.</source>
        <translation>実行中です。
停止して Vimbrel を閉じますか? ターゲットに "Stop" を送ります。測定中のエントリーは停止扱いになります。</translation>
    </message>
    <message>
        <source>Closing during a run: "Stop" is sent to the target.</source>
        <translation>実行中に閉じます: ターゲットに "Stop" を送ります。</translation>
    </message>
    <message>
        <source>Vimbrel / Close During a Run</source>
        <translation>Vimbrel / 実行中の終了</translation>
    </message>
</context>
<context>
    <name>ConnectStat</name>
    <message>
        <source>Disconnected</source>
        <translation>未接続</translation>
    </message>
    <message>
        <source>Connect</source>
        <translation>接続</translation>
    </message>
    <message>
        <source>Connecting</source>
        <translation>接続中</translation>
    </message>
    <message>
        <source>Connected</source>
        <translation>接続済み</translation>
    </message>
    <message>
        <source>Disconnect</source>
        <translation>切断</translation>
    </message>
</context>
<context>
    <name>Csv</name>
    <message>
        <source>it is a directory</source>
        <translation>ディレクトリです</translation>
    </message>
    <message>
        <source>it is not a plain file</source>
        <translation>通常のファイルではありません</translation>
    </message>
    <message>
        <source>line %1 has its items separated by semicolons, not by commas: save the schedule as comma-separated CSV (UTF-8) and load it again</source>
        <translation>%1 行目の項目がコンマではなくセミコロンで区切られています。スケジュールをコンマ区切りの CSV (UTF-8) で保存し直してから読み込んでください</translation>
    </message>
    <message>
        <source>line %1 has its items separated by tabs, not by commas: save the schedule as comma-separated CSV (UTF-8) and load it again</source>
        <translation>%1 行目の項目がコンマではなくタブで区切られています。スケジュールをコンマ区切りの CSV (UTF-8) で保存し直してから読み込んでください</translation>
    </message>
    <message>
        <source>line %1 is not UTF-8 text (the file may be saved in Latin-1 or a Windows code page): save the schedule as UTF-8 and load it again</source>
        <translation>%1 行目が UTF-8 のテキストではありません (Latin-1 や Windows のコードページで保存されている可能性があります)。スケジュールを UTF-8 で保存し直してから読み込んでください</translation>
    </message>
    <message>
        <source>it is UTF-16 text of more than %1 MiB: save the schedule as UTF-8 and load it again</source>
        <translation>%1 MiB を超える UTF-16 のテキストです。スケジュールを UTF-8 で保存し直してから読み込んでください</translation>
    </message>
    <message>
        <source>it begins as UTF-16 text but is not UTF-16 throughout: save the schedule as UTF-8 and load it again</source>
        <translation>UTF-16 のテキストとして始まっていますが、全体が UTF-16 ではありません。スケジュールを UTF-8 で保存し直してから読み込んでください</translation>
    </message>
</context>
<context>
    <name>CsvLoadReport</name>
    <message>
        <source> and %1 more</source>
        <translation> ほか %1 行</translation>
    </message>
    <message>
        <source>Lines read as comments (first item beginning with "#"): %1 (lines %2)</source>
        <translation>コメントとして読んだ行 (最初の項目が "#" で始まる): %1 行 (%2 行目)</translation>
    </message>
    <message>
        <source>Lines that are no schedule rows, not loaded: %1 (lines %2)</source>
        <translation>スケジュールの行ではないため読み込まなかった行: %1 行 (%2 行目)</translation>
    </message>
    <message>
        <source>Lines longer than %1 MiB, not loaded: %2 (lines %3)</source>
        <translation>%1 MiB より長いため読み込まなかった行: %2 行 (%3 行目)</translation>
    </message>
    <message>
        <source>Rows past the limit of %1 entries, not loaded: %2 (lines %3). Saving this schedule does not keep them.</source>
        <translation>上限 %1 件を超えたため読み込まなかった行: %2 行 (%3 行目)。このスケジュールを保存すると失われます。</translation>
    </message>
</context>
<context>
    <name>DataFileClashes</name>
    <message>
        <source>Entry %1 writes the same data file "%2".</source>
        <translation>エントリー %1 も同じデータファイル "%2" に書き込みます。</translation>
    </message>
    <message>
        <source>Entries %1 write the same data file "%2".</source>
        <translation>エントリー %1 も同じデータファイル "%2" に書き込みます。</translation>
    </message>
    <message numerus="yes">
        <source>Entries %1 and %n more write the same data file "%2".</source>
        <translation>
            <numerusform>エントリー %1 とほか %n 件も同じデータファイル "%2" に書き込みます。</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>EntryFinder</name>
    <message>
        <source>Go to Entry</source>
        <translation>エントリーへ移動</translation>
    </message>
    <message>
        <source>Find Entry</source>
        <translation>エントリーの検索</translation>
    </message>
    <message>
        <source>Sample or data file (the next entry holding it is shown):</source>
        <translation>試料またはデータファイル (それを含む次のエントリーを表示します):</translation>
    </message>
    <message>
        <source>The schedule has no entry to go to.</source>
        <translation>スケジュールに移動先のエントリーがありません。</translation>
    </message>
    <message>
        <source>Entry number (1 to %1):</source>
        <translation>エントリー番号 (1 から %1):</translation>
    </message>
    <message>
        <source>No entry's sample or data file holds "%1".</source>
        <translation>試料またはデータファイルに "%1" を含むエントリーはありません。</translation>
    </message>
    <message>
        <source>Entry number</source>
        <translation>エントリー番号</translation>
    </message>
    <message>
        <source>Sample or data file</source>
        <translation>試料またはデータファイル</translation>
    </message>
</context>
<context>
    <name>EntryLook</name>
    <message>
        <source>Measuring now</source>
        <translation>測定中</translation>
    </message>
    <message>
        <source>Ended well</source>
        <translation>正常に終了</translation>
    </message>
    <message>
        <source>Ended in error</source>
        <translation>エラーで終了</translation>
    </message>
    <message>
        <source>Ended in error: %1</source>
        <translation>エラーで終了: %1</translation>
    </message>
    <message>
        <source>Stopped by the operator</source>
        <translation>オペレーターが停止</translation>
    </message>
    <message>
        <source>Ended: %1</source>
        <translation>終了: %1</translation>
    </message>
    <message>
        <source>measuring</source>
        <comment>run state of an entry</comment>
        <translation>測定中</translation>
    </message>
    <message>
        <source>end released</source>
        <comment>run state of an entry</comment>
        <translation>終了を解除</translation>
    </message>
    <message>
        <source>measured again</source>
        <comment>run state of an entry</comment>
        <translation>再測定</translation>
    </message>
    <message>
        <source>ended well</source>
        <comment>run state of an entry</comment>
        <translation>正常終了</translation>
    </message>
    <message>
        <source>error</source>
        <comment>run state of an entry</comment>
        <translation>エラー</translation>
    </message>
    <message>
        <source>stopped</source>
        <comment>run state of an entry</comment>
        <translation>停止</translation>
    </message>
</context>
<context>
    <name>Exec</name>
    <message>
        <source>Target is Ready</source>
        <translation>ターゲット準備完了</translation>
    </message>
    <message>
        <source>Main Th is Moving</source>
        <translation>主軸θ移動中</translation>
    </message>
    <message>
        <source>Sample Holder is Moving</source>
        <translation>試料ホルダー移動中</translation>
    </message>
    <message>
        <source>IC Gases Changing</source>
        <translation>電離箱ガス交換中</translation>
    </message>
    <message>
        <source>Monochromator is Changing</source>
        <translation>分光器切替中</translation>
    </message>
    <message>
        <source>Dark is in Meas</source>
        <translation>ダーク測定中</translation>
    </message>
    <message>
        <source>In XAFS Meas</source>
        <translation>XAFS測定中</translation>
    </message>
    <message>
        <source>Err In Starting XAFS Meas</source>
        <translation>XAFS測定開始エラー</translation>
    </message>
    <message>
        <source>Err Remote</source>
        <translation>リモートエラー</translation>
    </message>
    <message>
        <source>Err Sample Holder Move</source>
        <translation>試料ホルダー移動エラー</translation>
    </message>
    <message>
        <source>Busy Asking Block Num</source>
        <translation>ブロック数問い合わせ中</translation>
    </message>
    <message>
        <source>Initialize</source>
        <translation>初期化</translation>
    </message>
    <message>
        <source>Selecting Edge</source>
        <translation>吸収端選択中</translation>
    </message>
    <message>
        <source>Move Mono. and S. Holder</source>
        <translation>分光器・試料ホルダー移動</translation>
    </message>
    <message>
        <source>Selecting Quick/Step Mode</source>
        <translation>クイック/ステップ選択中</translation>
    </message>
    <message>
        <source>Setting File-Name / Comments</source>
        <translation>ファイル名・コメント設定中</translation>
    </message>
    <message>
        <source>Setting Block Params</source>
        <translation>ブロック設定中</translation>
    </message>
    <message>
        <source>Setting Meas. Time</source>
        <translation>測定時間設定中</translation>
    </message>
    <message>
        <source>Measuring Dark</source>
        <translation>ダーク測定中</translation>
    </message>
    <message>
        <source>In Meas.</source>
        <translation>測定中</translation>
    </message>
    <message>
        <source>One Meas. End</source>
        <translation>1測定終了</translation>
    </message>
    <message>
        <source>Not In Exec</source>
        <translation>実行していません</translation>
    </message>
    <message>
        <source>Not connected to Tarvo.</source>
        <translation>Tarvo に接続されていません。</translation>
    </message>
    <message>
        <source>Dorvak is not connected.</source>
        <translation>Dorvak が接続されていません。</translation>
    </message>
    <message>
        <source>Entry %1 is no longer in the schedule; it is skipped.</source>
        <translation>エントリー %1 はスケジュールから削除されたため、飛ばします。</translation>
    </message>
    <message>
        <source>No mirror-mode prompt: mode %1 or %2 is not in the configured HOCMode table.</source>
        <translation>ミラーモードの確認はしません: モード %1 または %2 が HOCMode の表にありません。</translation>
    </message>
    <message>
        <source>No monochromator-mode prompt: mode %1 or %2 is not in the configured MonoMode table.</source>
        <translation>分光器モードの確認はしません: モード %1 または %2 が MonoMode の表にありません。</translation>
    </message>
    <message>
        <source>Entry %1 has a block definition type without block settings.</source>
        <translation>エントリー %1 のブロック定義の種類にはブロック設定がありません。</translation>
    </message>
    <message>
        <source>The target reports %1 blocks; measuring times are sent for the first %2.</source>
        <translation>ターゲットのブロック数は %1 です。測定時間は最初の %2 ブロック分だけ送ります。</translation>
    </message>
    <message>
        <source>"%1" has held the run since %2.</source>
        <translation>%2 から「%1」のため実行が止まっています。</translation>
    </message>
    <message>
        <source>ICGases Changing.
The Target Edge is changing (from %1-%2 to %3-%4).
Do any action for that.
Then Click Ok.</source>
        <translation>電離箱ガス交換。
測定する吸収端が変わります (%1-%2 から %3-%4 へ)。
必要な作業をしてください。
その後 OK を押してください。</translation>
    </message>
    <message>
        <source>Higher Order Cut Mirror Mode Should Change
from Mode %1(%2[eV]-%3[eV]) to Mode %4(%5[eV]-%6[eV]).
Do any action for that.
Then Click Ok.</source>
        <translation>高次光カットミラーのモードを変更してください
モード %1(%2[eV]-%3[eV]) からモード %4(%5[eV]-%6[eV]) へ。
必要な作業をしてください。
その後 OK を押してください。</translation>
    </message>
    <message>
        <source>Monochromator Mode Should Change
from Mode %1(%2[eV]-%3[eV]) to Mode %4(%5[eV]-%6[eV]).
Do any action for that.
Then Click Ok.</source>
        <translation>分光器のモードを変更してください
モード %1(%2[eV]-%3[eV]) からモード %4(%5[eV]-%6[eV]) へ。
必要な作業をしてください。
その後 OK を押してください。</translation>
    </message>
    <message>
        <source>The run will stop when this entry has ended.</source>
        <translation>このエントリーが終わったところで実行を止めます。</translation>
    </message>
    <message>
        <source>The run will go on after this entry.</source>
        <translation>このエントリーの後も実行を続けます。</translation>
    </message>
    <message>
        <source>The entry is no longer in the schedule.</source>
        <translation>このエントリーはもうスケジュールにありません。</translation>
    </message>
    <message>
        <source>Not connected to Tarvo: the run holds until the connection is back.</source>
        <translation>Tarvo に接続されていません。接続が戻るまで実行を保留します。</translation>
    </message>
    <message>
        <source>Stopped after entry %1, as asked.</source>
        <translation>指定どおり、エントリー %1 の後で止めました。</translation>
    </message>
    <message>
        <source>Dorvak is not connected: the run holds until it is back.</source>
        <translation>Dorvak が接続されていません。戻るまで実行を保留します。</translation>
    </message>
    <message>
        <source>Start: flags left from before are lowered: %1.</source>
        <translation>開始: 以前から残っていたフラグを下ろしました: %1。</translation>
    </message>
    <message>
        <source>Entry %1 cannot be measured as set: %2</source>
        <translation>エントリー %1 は設定どおりに測定できません: %2</translation>
    </message>
    <message>
        <source>Entry %1: the block file [%2] cannot be used: %3.</source>
        <translation>エントリー %1: ブロックファイル [%2] は使えません: %3。</translation>
    </message>
    <message>
        <source>IC gases prompt</source>
        <translation>電離箱ガスの確認</translation>
    </message>
    <message>
        <source>mirror mode prompt</source>
        <translation>ミラーモードの確認</translation>
    </message>
    <message>
        <source>monochromator mode prompt</source>
        <translation>分光器モードの確認</translation>
    </message>
    <message>
        <source>monochromator moving</source>
        <translation>分光器の移動</translation>
    </message>
    <message>
        <source>sample holder moving</source>
        <translation>試料ホルダーの移動</translation>
    </message>
    <message>
        <source>end of dark measurement</source>
        <translation>ダーク測定の終了</translation>
    </message>
    <message>
        <source>end of measurement</source>
        <translation>測定の終了</translation>
    </message>
    <message>
        <source>block count answer</source>
        <translation>ブロック数の応答</translation>
    </message>
    <message>
        <source>%1 · waiting: %2</source>
        <translation>%1 · 待機中: %2</translation>
    </message>
    <message>
        <source>Not connected to Tarvo</source>
        <translation>Tarvo に接続されていません</translation>
    </message>
    <message>
        <source>Dorvak is not connected</source>
        <translation>Dorvak が接続されていません</translation>
    </message>
    <message>
        <source>connection to Tarvo</source>
        <translation>Tarvo への接続</translation>
    </message>
    <message>
        <source>%1 to connect</source>
        <translation>%1 の接続</translation>
    </message>
    <message>
        <source>Dorvak is connected: the run goes on.</source>
        <translation>Dorvak が接続しました。実行を続けます。</translation>
    </message>
    <message>
        <source>Connected to Tarvo again</source>
        <translation>Tarvo に再び接続しました</translation>
    </message>
    <message>
        <source>Dorvak is connected again</source>
        <translation>Dorvak が再び接続しました</translation>
    </message>
    <message>
        <source>%1: "Stop" is sent; entry %2 had ended, the run goes on with the next entry.</source>
        <translation>%1: "Stop" を送りました。エントリー %2 は終わっていたので、次のエントリーから実行を続けます。</translation>
    </message>
    <message>
        <source>%1: flags from before the interruption are not trusted; "Stop" is sent and entry %2 starts from its first stage.</source>
        <translation>%1: 中断前のフラグは信用しません。"Stop" を送り、エントリー %2 を最初の段階から始めます。</translation>
    </message>
    <message>
        <source>%1: flags from before the interruption are not trusted; "Stop" is sent and entry %2 is measured again from its first stage.</source>
        <translation>%1: 中断前のフラグは信用しません。"Stop" を送り、エントリー %2 を最初の段階から測定し直します。</translation>
    </message>
    <message>
        <source>Nothing was released: the run waits for the server or the target, and measures the entry again once they are back.</source>
        <translation>解除するものはありません: 実行はサーバーかターゲットを待っており、戻ったらエントリーを測定し直します。</translation>
    </message>
    <message>
        <source>"%1" (held since %2)</source>
        <translation>「%1」(%2 から保留)</translation>
    </message>
    <message>
        <source>The end of the measurement was released by the operator.</source>
        <translation>測定の終了はオペレーターが解除しました。</translation>
    </message>
    <message>
        <source>Nothing was released: no hold of the target has passed its wait warning.</source>
        <translation>解除するものはありません: 待機警告を過ぎたターゲットの保留はありません。</translation>
    </message>
    <message>
        <source>Released by the operator: %1. The run goes on.</source>
        <translation>オペレーターが解除しました: %1。実行を続けます。</translation>
    </message>
    <message>
        <source>Start: the prompts left pending by the last run are withdrawn.</source>
        <translation>開始: 前回の実行で残っていた確認依頼を取り下げました。</translation>
    </message>
    <message>
        <source>Entry %1 has a block definition type without block settings; the run is not started.</source>
        <translation>エントリー %1 のブロック定義の種類にはブロック設定がありません。実行を開始しません。</translation>
    </message>
    <message>
        <source>Entry %1 cannot be measured as set (%2); the run is not started.</source>
        <translation>エントリー %1 は設定どおりに測定できません (%2)。実行を開始しません。</translation>
    </message>
    <message>
        <source>Higher Order Cut is Changing</source>
        <translation>高次光カット切替中</translation>
    </message>
    <message>
        <source>Entry %1: %2 has not answered %3; "Start" goes out without the answers.</source>
        <translation>エントリー %1: %2 から %3 への応答がありません。応答なしで「Start」を送ります。</translation>
    </message>
    <message>
        <source>Entry %1: %2 refused "%3": %4</source>
        <translation>エントリー %1: %2 が「%3」を拒否しました: %4</translation>
    </message>
    <message>
        <source>Entry %1: %2 reported an error: %3</source>
        <translation>エントリー %1: %2 がエラーを報告しました: %3</translation>
    </message>
    <message>
        <source>Entry %1: %2 answered GetBlockNum with [%3], not a block count; no measuring time can be set.</source>
        <translation>エントリー %1: %2 の GetBlockNum への応答 [%3] はブロック数ではありません。測定時間を設定できません。</translation>
    </message>
    <message>
        <source>%1 reports %2 blocks, the entry has %3; measuring times are sent for the %2 blocks.</source>
        <translation>%1 のブロック数は %2、エントリーのブロック数は %3 です。測定時間は %2 ブロック分を送ります。</translation>
    </message>
    <message>
        <source>Entry %1: %2</source>
        <translation>エントリー %1: %2</translation>
    </message>
    <message>
        <source>A start of measurement came that no "Start" of this run asked for; it is not counted.</source>
        <translation>この実行の "Start" によらない測定開始が届きました。数えません。</translation>
    </message>
    <message>
        <source>The measurement that was stopped has ended.</source>
        <translation>止めた測定が終了しました。</translation>
    </message>
    <message>
        <source>An end of measurement came before the start event of our "Start"; it is not counted.</source>
        <translation>送った "Start" の開始イベントより前に測定終了が届きました。数えません。</translation>
    </message>
    <message>
        <source>An end of measurement came that no "Start" of this run began; it is not counted.</source>
        <translation>この実行の "Start" で始まったものではない測定終了が届きました。数えません。</translation>
    </message>
    <message>
        <source>The dark measurement that was stopped has ended.</source>
        <translation>止めたダーク測定が終了しました。</translation>
    </message>
    <message>
        <source>An end of dark measurement came that no "MeasDark" of this run began; it is not counted.</source>
        <translation>この実行の "MeasDark" で始まったものではないダーク測定終了が届きました。数えません。</translation>
    </message>
    <message>
        <source>Dorvak reports that it measures nothing: the stopped measurement is over.</source>
        <translation>Dorvak は何も測定していないと答えました。止めた測定は終わっています。</translation>
    </message>
    <message>
        <source>Entry %1 waits for the end of the measurement that was stopped (at most %2 s).</source>
        <translation>エントリー %1 は止めた測定の終了を待ちます (最長 %2 秒)。</translation>
    </message>
    <message>
        <source>Entry %1: the measurement that was stopped did not report its end within %2 s; nothing more is sent for this entry.</source>
        <translation>エントリー %1: 止めた測定の終了が %2 秒以内に届きませんでした。このエントリーにはこれ以上何も送りません。</translation>
    </message>
    <message>
        <source>%1 · waiting: end of the stopped measurement</source>
        <translation>%1 · 待機中: 止めた測定の終了</translation>
    </message>
    <message>
        <source>Entry %1 is measured again: its data go to [%2]; [%3] keeps what the interrupted attempt wrote.</source>
        <translation>エントリー %1 を測定し直します: データは [%2] に書きます。[%3] には中断した測定の書いたものが残ります。</translation>
    </message>
    <message>
        <source>Entry %1: "%2" has held the run since %3, longer than %4 s (the entry's estimate of %5 s times %6 plus %7 s); "Stop" is sent and the entry ends.</source>
        <translation>エントリー %1: %3 から「%2」のため実行が止まっており、%4 秒 (エントリーの見積もり %5 秒 × %6 + %7 秒) を超えました。"Stop" を送り、このエントリーを終えます。</translation>
    </message>
    <message>
        <source>Measured again after an interruption, into [%1].</source>
        <translation>中断の後、[%1] に測定し直しました。</translation>
    </message>
    <message>
        <source>ICGases Check.
Check that the IC gases are set for %1-%2.
Do any action for that.
Then Click Ok.</source>
        <translation>電離箱ガスの確認。
電離箱ガスが %1-%2 用になっているか確認してください。
必要な作業をしてください。
その後 OK を押してください。</translation>
    </message>
    <message>
        <source>Higher Order Cut Mirror Mode Check
Check that the mirror is in Mode %1(%2[eV]-%3[eV]).
Do any action for that.
Then Click Ok.</source>
        <translation>高次光カットミラーのモードの確認
ミラーがモード %1(%2[eV]-%3[eV]) になっているか確認してください。
必要な作業をしてください。
その後 OK を押してください。</translation>
    </message>
    <message>
        <source>Monochromator Mode Check
Check that the monochromator is in Mode %1(%2[eV]-%3[eV]).
Do any action for that.
Then Click Ok.</source>
        <translation>分光器のモードの確認
分光器がモード %1(%2[eV]-%3[eV]) になっているか確認してください。
必要な作業をしてください。
その後 OK を押してください。</translation>
    </message>
    <message>
        <source>After an entry error the run goes on with the next checked entry.</source>
        <translation>エントリーのエラーの後、実行はチェックされた次のエントリーへ進みます。</translation>
    </message>
    <message>
        <source>An entry error stops the run.</source>
        <translation>エントリーのエラーで実行を停止します。</translation>
    </message>
    <message>
        <source>Entry %1 ended with an error; "Stop" is sent and the run goes on with the next checked entry.</source>
        <translation>エントリー %1 はエラーで終了しました。"Stop" を送り、チェックされた次のエントリーへ進みます。</translation>
    </message>
    <message>
        <source>Entry %1 has ended with an error already; its later report is not held against the next entry: %2</source>
        <translation>エントリー %1 はすでにエラーで終了しています。後から届いた報告は次のエントリーには数えません: %2</translation>
    </message>
</context>
<context>
    <name>ExecCtrl</name>
    <message>
        <source>Exec. Stat.</source>
        <translation>実行状態</translation>
    </message>
    <message>
        <source>Target is Ready</source>
        <translation>ターゲット準備完了</translation>
    </message>
    <message>
        <source>In XAFS Meas</source>
        <translation>XAFS測定中</translation>
    </message>
    <message>
        <source>Monochromator is Changing</source>
        <translation>分光器切替中</translation>
    </message>
    <message>
        <source>IC Gases Changing</source>
        <translation>電離箱ガス交換中</translation>
    </message>
    <message>
        <source>Sample Holder is Moving</source>
        <translation>試料ホルダー移動中</translation>
    </message>
    <message>
        <source>Dark is in Meas</source>
        <translation>ダーク測定中</translation>
    </message>
    <message>
        <source>Busy Asking Block Num</source>
        <translation>ブロック数問い合わせ中</translation>
    </message>
    <message>
        <source>Err Remote</source>
        <translation>リモートエラー</translation>
    </message>
    <message>
        <source>Main Th is Moving</source>
        <translation>主軸θ移動中</translation>
    </message>
    <message>
        <source>Err In Starting XAFS Meas</source>
        <translation>XAFS測定開始エラー</translation>
    </message>
    <message>
        <source>Err Sample Holder Move</source>
        <translation>試料ホルダー移動エラー</translation>
    </message>
    <message>
        <source>Err Starting XAFS Meas Msg will be here</source>
        <translation>XAFS測定開始エラーのメッセージがここに表示されます</translation>
    </message>
    <message>
        <source>Err Remote Msg will be here.</source>
        <translation>リモートエラーのメッセージがここに表示されます。</translation>
    </message>
    <message>
        <source>Long Wait Msg will be here.</source>
        <translation>長い待ちのお知らせがここに表示されます。</translation>
    </message>
    <message>
        <source>The run goes on as if the target had reported what it waits for.</source>
        <translation>待っている報告がターゲットからあったものとして実行を続けます。</translation>
    </message>
    <message>
        <source>Release Hold...</source>
        <translation>保留の解除...</translation>
    </message>
    <message>
        <source>Release Hold</source>
        <translation>保留の解除</translation>
    </message>
    <message>
        <source>%1

Release this hold? The run goes on as if the target had reported it. Do this only when you have seen that the target and the beamline are in that state.</source>
        <translation>%1

この保留を解除しますか? ターゲットから報告があったものとして実行を続けます。ターゲットとビームラインがその状態であることを確かめた場合にだけ行ってください。</translation>
    </message>
    <message>
        <source>Higher Order Cut is Changing</source>
        <translation>高次光カット切替中</translation>
    </message>
</context>
<context>
    <name>FileSelectDialog</name>
    <message>
        <source>any</source>
        <translation>すべて</translation>
    </message>
</context>
<context>
    <name>KeyboardShortcuts</name>
    <message>
        <source>Load a schedule file</source>
        <translation>スケジュールファイルを読み込む</translation>
    </message>
    <message>
        <source>Save the schedule to a file</source>
        <translation>スケジュールをファイルに保存</translation>
    </message>
    <message>
        <source>Start the run</source>
        <translation>実行を開始</translation>
    </message>
    <message>
        <source>Stop the run</source>
        <translation>実行を停止</translation>
    </message>
    <message>
        <source>Add a new entry at the bottom</source>
        <translation>末尾に新しいエントリーを追加</translation>
    </message>
    <message>
        <source>%1 (%2)</source>
        <extracomment>A button's tool tip: what it does (%1) and its keyboard shortcut (%2)</extracomment>
        <translation>%1 (%2)</translation>
    </message>
    <message>
        <source>Go to an entry by its number</source>
        <translation>番号でエントリーへ移動</translation>
    </message>
    <message>
        <source>Find an entry by its sample or data file</source>
        <translation>試料またはデータファイルでエントリーを検索</translation>
    </message>
</context>
<context>
    <name>LayoutFrame</name>
    <message>
        <source>Frame</source>
        <translation>フレーム</translation>
    </message>
</context>
<context>
    <name>LoadProgress</name>
    <message>
        <source>Vimbrel / Loading</source>
        <translation>Vimbrel / 読み込み中</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>キャンセル</translation>
    </message>
    <message>
        <source>Loading [%1]
%2 of %3</source>
        <translation>[%1] を読み込み中
%3 のうち %2</translation>
    </message>
    <message numerus="yes">
        <source>Loading [%1]
rows read: %n, %2 of %3</source>
        <translation>
            <numerusform>[%1] を読み込み中
読み込んだ行: %n、%3 のうち %2</numerusform>
        </translation>
    </message>
    <message>
        <source>Loading [%1]
entries checked: %2 of %3</source>
        <translation>[%1] を読み込み中
エントリーを確認中: %3 件のうち %2 件</translation>
    </message>
</context>
<context>
    <name>LogArea</name>
    <message>
        <source>Log Area</source>
        <translation>ログ</translation>
    </message>
    <message>
        <source>Write To</source>
        <translation>書き出し先</translation>
    </message>
    <message>
        <source>Keep at End</source>
        <translation>末尾を表示</translation>
    </message>
    <message>
        <source>Verbose</source>
        <translation>詳細表示</translation>
    </message>
    <message>
        <source>Cannot write to the log file [%1]: %2</source>
        <translation>ログファイル [%1] に書き込めません: %2</translation>
    </message>
    <message>
        <source>no file name</source>
        <translation>ファイル名がありません</translation>
    </message>
    <message>
        <source>not a plain file</source>
        <translation>通常のファイルではありません</translation>
    </message>
    <message>
        <source>... [%1 more bytes]</source>
        <translation>…［残り %1 バイト］</translation>
    </message>
    <message>
        <source>The log file is written again [%1]</source>
        <translation>ログファイルへの書き込みを再開しました [%1]</translation>
    </message>
    <message>
        <source>[%1 lines could not be kept while the log file could not be written]</source>
        <translation>[ログファイルに書き込めない間に %1 行を保持できませんでした]</translation>
    </message>
    <message>
        <source>Log</source>
        <translation>ログ</translation>
    </message>
    <message>
        <source>Write the log to a file</source>
        <translation>ログをファイルに書き出す</translation>
    </message>
    <message>
        <source>Log file name</source>
        <translation>ログファイル名</translation>
    </message>
</context>
<context>
    <name>Notifier</name>
    <message>
        <source>NOTIFY_URL is not an http or https address; nothing is posted.</source>
        <translation>NOTIFY_URL が http または https のアドレスではありません。送信しません。</translation>
    </message>
    <message>
        <source>NOTIFY_TIMEOUT_SEC is not a positive whole number; 10 s are used.</source>
        <translation>NOTIFY_TIMEOUT_SEC が正の整数ではありません。10 秒を使います。</translation>
    </message>
    <message>
        <source>NOTIFY_AHEAD_MIN is not a whole number of minutes; no early notice.</source>
        <translation>NOTIFY_AHEAD_MIN が分単位の整数ではありません。事前の通知はしません。</translation>
    </message>
    <message>
        <source>too many notifications are waiting</source>
        <translation>待機中の通知が多すぎます</translation>
    </message>
    <message>
        <source>it cannot be started: %1</source>
        <translation>起動できません: %1</translation>
    </message>
    <message>
        <source>it took longer than %1 s</source>
        <translation>%1 秒以内に終わりませんでした</translation>
    </message>
    <message>
        <source>it crashed</source>
        <translation>異常終了しました</translation>
    </message>
    <message>
        <source>it ended with exit status %1</source>
        <translation>終了ステータス %1 で終わりました</translation>
    </message>
    <message>
        <source>the answer was HTTP %1</source>
        <translation>応答は HTTP %1 でした</translation>
    </message>
    <message>
        <source>The notification "%1" by NOTIFY_COMMAND [%2] failed: %3</source>
        <translation>NOTIFY_COMMAND [%2] による通知「%1」に失敗しました: %3</translation>
    </message>
    <message>
        <source>The notification "%1" to NOTIFY_URL [%2] failed: %3</source>
        <translation>NOTIFY_URL [%2] への通知「%1」に失敗しました: %3</translation>
    </message>
    <message>
        <source>"%1" by NOTIFY_COMMAND: %2</source>
        <translation>"%1"（NOTIFY_COMMAND）: %2</translation>
    </message>
    <message>
        <source>"%1" to NOTIFY_URL [%2]: %3</source>
        <translation>"%1"（NOTIFY_URL [%2]）: %3</translation>
    </message>
    <message>
        <source>NOTIFY_COMMAND has a quote that is not closed; no command is run.</source>
        <translation>NOTIFY_COMMAND の引用符が閉じていません。コマンドは実行しません。</translation>
    </message>
    <message>
        <source>NOTIFY_BODY is "json", "text" or "field NAME"; the event's JSON is posted.</source>
        <translation>NOTIFY_BODY は "json"、"text"、"field 名前" のいずれかです。イベントの JSON を送信します。</translation>
    </message>
    <message>
        <source>NOTIFY_HEADER is not one header "Name: value" that may be sent; no header is added.</source>
        <translation>NOTIFY_HEADER が送信できる 1 つのヘッダー "名前: 値" ではありません。ヘッダーは追加しません。</translation>
    </message>
    <message>
        <source>NOTIFY_CA_FILE [%1] holds no PEM certificate; only the system's authorities are trusted.</source>
        <translation>NOTIFY_CA_FILE [%1] に PEM 証明書がありません。システムの認証局だけを信頼します。</translation>
    </message>
</context>
<context>
    <name>OneBlock</name>
    <message>
        <source>One Block</source>
        <translation>ブロック</translation>
    </message>
    <message>
        <source>Start Pos.</source>
        <translation>開始位置</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Start(End) position of a node.&lt;/p&gt;&lt;p&gt;The value can be either absorute one or relative one to the absorption edge.&lt;/p&gt;&lt;p&gt;The relative value is anoted by 'R' like 'R-100', 'R+100', and 'R1000'.&lt;/p&gt;&lt;p&gt;The description 'R+' and 'R' mean the same.&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;ノードの開始(終了)位置です。&lt;/p&gt;&lt;p&gt;絶対値でも、吸収端からの相対値でも指定できます。&lt;/p&gt;&lt;p&gt;相対値は 'R-100'、'R+100'、'R1000' のように 'R' を付けて書きます。&lt;/p&gt;&lt;p&gt;'R+' と 'R' は同じ意味です。&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>Points</source>
        <translation>点数</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;'Steps' is the number of the points in the node, while 'Delta' is diffrence between two sequential steps in the node.&lt;/p&gt;&lt;p&gt;The 'Steps' and 'Delta' can not be decided independently, since&lt;/p&gt;&lt;p&gt;when one of 'Steps' and 'Delta' is selected, another value can be automatically decided,&lt;/p&gt;&lt;p&gt;like as &amp;quot;Delta = ( End - Start ) / Steps&amp;quot; or &amp;quot;Steps = (End - Start) / Delta&amp;quot;.&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;'Steps' はノード内の測定点の数、'Delta' はノード内で隣り合う測定点の間隔です。&lt;/p&gt;&lt;p&gt;'Steps' と 'Delta' は独立には決められません。&lt;/p&gt;&lt;p&gt;一方を決めると、もう一方が自動的に決まります。&lt;/p&gt;&lt;p&gt;&amp;quot;Delta = ( End - Start ) / Steps&amp;quot; または &amp;quot;Steps = (End - Start) / Delta&amp;quot; のとおりです。&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>delta</source>
        <translation>刻み</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;'Steps' is the number of the points in the node, while 'Delta' is diffrence between two sequential steps in the node.&lt;/p&gt;&lt;p&gt;The 'Steps' and 'Delta' can not be decided independently, since&lt;/p&gt;&lt;p&gt;when one of 'Steps' and 'Delta' is selected, another value can be automatically decided,&lt;/p&gt;&lt;p&gt;like as &amp;quot;Delta = ( End - Start ) / Steps&amp;quot; or &amp;quot;Steps = (End - Start) / Delta&amp;quot;.&lt;/p&gt;&lt;p&gt;&lt;br/&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;'Steps' はノード内の測定点の数、'Delta' はノード内で隣り合う測定点の間隔です。&lt;/p&gt;&lt;p&gt;'Steps' と 'Delta' は独立には決められません。&lt;/p&gt;&lt;p&gt;一方を決めると、もう一方が自動的に決まります。&lt;/p&gt;&lt;p&gt;&amp;quot;Delta = ( End - Start ) / Steps&amp;quot; または &amp;quot;Steps = (End - Start) / Delta&amp;quot; のとおりです。&lt;/p&gt;&lt;p&gt;&lt;br/&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>Start position of node %1</source>
        <translation>ノード %1 の開始位置</translation>
    </message>
    <message>
        <source>Point count of node %1</source>
        <translation>ノード %1 の点数</translation>
    </message>
    <message>
        <source>Step of node %1</source>
        <translation>ノード %1 の刻み</translation>
    </message>
</context>
<context>
    <name>Prompt</name>
    <message>
        <source>Prompt</source>
        <translation>確認</translation>
    </message>
    <message>
        <source>Prompt Msg.</source>
        <translation>確認メッセージ</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>OK: %1</source>
        <translation>OK: %1</translation>
    </message>
</context>
<context>
    <name>Prompter</name>
    <message>
        <source>Prompter</source>
        <translation>確認待ち</translation>
    </message>
</context>
<context>
    <name>RecordAlarm</name>
    <message>
        <source>Vimbrel / Record</source>
        <translation>Vimbrel / 記録</translation>
    </message>
    <message>
        <source>The record of the run cannot be written: [%1]: %2
The run goes on; writing is tried again, and the lines held meanwhile are written when it works.</source>
        <translation>実行の記録を書き込めません: [%1]: %2
実行は続きます。書き込みは再試行され、その間保持した行は書き込めるようになった時点で書き込まれます。</translation>
    </message>
</context>
<context>
    <name>RecoveryKeeper</name>
    <message>
        <source>cannot make the folder</source>
        <translation>フォルダを作れません</translation>
    </message>
    <message>
        <source>cannot take the lock [%1]</source>
        <translation>ロック [%1] を取れません</translation>
    </message>
</context>
<context>
    <name>RecoveryOffer</name>
    <message>
        <source>The schedule could not be saved for recovery [%1]: %2</source>
        <translation>復旧用のスケジュールを保存できませんでした [%1]: %2</translation>
    </message>
    <message>
        <source>A schedule left by a session that did not end cleanly is kept for a later start: [%1]</source>
        <translation>正常に終了しなかったセッションのスケジュールを次回の起動のために残します: [%1]</translation>
    </message>
    <message>
        <source>Vimbrel / Schedule Recovery</source>
        <translation>Vimbrel / スケジュールの復旧</translation>
    </message>
    <message>
        <source>Restore</source>
        <translation>復元</translation>
    </message>
    <message>
        <source>Discard</source>
        <translation>破棄</translation>
    </message>
    <message>
        <source>Decide later</source>
        <translation>後で決める</translation>
    </message>
    <message>
        <source>Vimbrel did not end cleanly last time. The schedule it had, saved at %1, can be restored below the current schedule.</source>
        <translation>前回の Vimbrel は正常に終了しませんでした。%1 に保存されたそのときのスケジュールを、現在のスケジュールの下に復元できます。</translation>
    </message>
    <message>
        <source>The schedule could not be restored</source>
        <translation>スケジュールを復元できませんでした</translation>
    </message>
    <message numerus="yes">
        <source>Schedule restored from [%1]: %n entries.</source>
        <translation>
            <numerusform>スケジュールを [%1] から復元しました: %n 件。</numerusform>
        </translation>
    </message>
    <message>
        <source>The schedule left by an earlier session was discarded: [%1]</source>
        <translation>以前のセッションのスケジュールを破棄しました: [%1]</translation>
    </message>
</context>
<context>
    <name>Rehearsal</name>
    <message>
        <source>Rehearsal: %1</source>
        <translation>リハーサル: %1</translation>
    </message>
    <message>
        <source>Rehearsal: exit status %1.</source>
        <translation>リハーサル: 終了ステータス %1。</translation>
    </message>
    <message>
        <source>the stand-ins tarvo-server and dorvak-sim were not found beside [%1].</source>
        <translation>代役の tarvo-server と dorvak-sim が [%1] に見つかりません。</translation>
    </message>
    <message>
        <source>the node name "%1" of the configuration cannot be given to the stand-in server.</source>
        <translation>設定のノード名 "%1" は代役のサーバーに渡せません。</translation>
    </message>
    <message>
        <source>a file name with a double quote cannot be passed on to the rehearsal.</source>
        <translation>二重引用符を含むファイル名はリハーサルに渡せません。</translation>
    </message>
    <message>
        <source>no temporary folder: %1</source>
        <translation>一時フォルダーがありません: %1</translation>
    </message>
    <message>
        <source>the key files could not be written in [%1].</source>
        <translation>キーファイルを [%1] に書き込めませんでした。</translation>
    </message>
    <message>
        <source>interrupted; the run and the stand-ins were stopped.</source>
        <translation>中断しました。実行と代役を止めました。</translation>
    </message>
    <message>
        <source>the stand-in server did not start: %1</source>
        <translation>代役のサーバーが起動しませんでした: %1</translation>
    </message>
    <message>
        <source>the stand-in target did not log in: %1</source>
        <translation>代役のターゲットがログインしませんでした: %1</translation>
    </message>
    <message>
        <source>the configuration could not be written in [%1].</source>
        <translation>設定を [%1] に書き込めませんでした。</translation>
    </message>
    <message>
        <source>Rehearsal: the whole run against the stand-in server and target on 127.0.0.1 (port %1), at %2 times the target's real durations, every prompt confirmed by itself.</source>
        <translation>リハーサル: 127.0.0.1 (ポート %1) の代役のサーバーとターゲットを相手に、ターゲットの実際の所要時間の %2 倍で全体を実行します。確認にはすべて自動で OK と答えます。</translation>
    </message>
    <message>
        <source>the run could not be started: %1</source>
        <translation>実行を始められませんでした: %1</translation>
    </message>
    <message>
        <source>the run did not end within %1 s; it was stopped.</source>
        <translation>実行が %1 秒以内に終わらなかったため止めました。</translation>
    </message>
    <message>
        <source>The run ended abnormally: %1</source>
        <translation>実行が異常終了しました: %1</translation>
    </message>
    <message>
        <source>Timeline (expected times at real speed, from the start of the run; what happened in the rehearsal after each dash):</source>
        <translation>予定表 (実際の速さでの予定時刻、実行開始から。ダッシュの後はリハーサルで起きたこと):</translation>
    </message>
    <message>
        <source>not reached</source>
        <translation>到達せず</translation>
    </message>
    <message>
        <source>not prompted</source>
        <translation>確認なし</translation>
    </message>
    <message numerus="yes">
        <source>%n prompt(s) raised and confirmed</source>
        <translation>
            <numerusform>確認 %n 件、すべて OK</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n prompt(s) raised, %1 confirmed</source>
        <translation>
            <numerusform>確認 %n 件、うち OK %1 件</numerusform>
        </translation>
    </message>
    <message>
        <source>  %1  operator action before %2: %3 — %4</source>
        <translation>  %1  %2 の前の操作: %3 — %4</translation>
    </message>
    <message>
        <source>  %1  prompt before %2, not foreseen by the plan: %3</source>
        <translation>  %1  %2 の前の確認 (予定外): %3</translation>
    </message>
    <message>
        <source>  %1  %2 — not reached</source>
        <translation>  %1  %2 — 到達せず</translation>
    </message>
    <message>
        <source>  %1  start of %2</source>
        <translation>  %1  開始 %2</translation>
    </message>
    <message>
        <source>  %1  end of %2 — not reached</source>
        <translation>  %1  終了 %2 — 到達せず</translation>
    </message>
    <message>
        <source>ended well</source>
        <translation>正常終了</translation>
    </message>
    <message>
        <source>stopped</source>
        <translation>停止</translation>
    </message>
    <message>
        <source>ERROR: %1</source>
        <translation>エラー: %1</translation>
    </message>
    <message>
        <source>(the run stops here)</source>
        <translation>(実行はここで止まります)</translation>
    </message>
    <message>
        <source>  %1  end of %2 — %3</source>
        <translation>  %1  終了 %2 — %3</translation>
    </message>
    <message>
        <source>Rehearsal: the run ended well.</source>
        <translation>リハーサル: 実行は正常に終わりました。</translation>
    </message>
    <message>
        <source>Rehearsal: the run would not end well.</source>
        <translation>リハーサル: 実行は正常には終わりません。</translation>
    </message>
</context>
<context>
    <name>RunPlanText</name>
    <message>
        <source>%1 min</source>
        <translation>%1 分</translation>
    </message>
    <message>
        <source>%1 h %2 min</source>
        <translation>%1 時間 %2 分</translation>
    </message>
    <message>
        <source>entry %1 (%2)</source>
        <translation>エントリー %1 (%2)</translation>
    </message>
    <message>
        <source>Remaining %1 · ends about %2</source>
        <translation>残り %1 · %2 頃に終了予定</translation>
    </message>
    <message>
        <source>Schedule takes about %1 · ends about %2 when started now</source>
        <translation>スケジュール全体で約 %1 · 今開始すると %2 頃に終了</translation>
    </message>
    <message>
        <source>%1 will not finish before the end of beamtime (%2)</source>
        <translation>%1 はビームタイム終了 (%2) までに終わりません</translation>
    </message>
    <message>
        <source>IC gases</source>
        <translation>電離箱ガス</translation>
    </message>
    <message>
        <source>mirror mode</source>
        <translation>ミラーモード</translation>
    </message>
    <message>
        <source>monochromator mode</source>
        <translation>分光器モード</translation>
    </message>
    <message>
        <source>, </source>
        <translation>、</translation>
    </message>
    <message>
        <source>IC gases (%1-%2 to %3-%4)</source>
        <translation>電離箱ガス (%1-%2 から %3-%4 へ)</translation>
    </message>
    <message>
        <source>mirror mode (%1 to %2)</source>
        <translation>ミラーモード (%1 から %2 へ)</translation>
    </message>
    <message>
        <source>monochromator mode (%1 to %2)</source>
        <translation>分光器モード (%1 から %2 へ)</translation>
    </message>
    <message>
        <source>Next operator action: %1 before %2, about %3</source>
        <translation>次の操作: %2 の前に %1、%3 頃</translation>
    </message>
    <message>
        <source>Next operator action: none expected</source>
        <translation>次の操作: 予定なし</translation>
    </message>
    <message numerus="yes">
        <source>Operator action needed now: %n prompt(s) waiting</source>
        <translation>
            <numerusform>今すぐ操作が必要です: 確認待ち %n 件</numerusform>
        </translation>
    </message>
    <message>
        <source>Expected prompt before %1, about %2: %3</source>
        <translation>%1 の前、%2 頃に確認の予定: %3</translation>
    </message>
    <message>
        <source>No operator prompt is expected in this run.</source>
        <translation>この実行では操作の確認は予定されていません。</translation>
    </message>
    <message>
        <source>Run estimate: %1, ends about %2.</source>
        <translation>実行の見積もり: %1、%2 頃に終了。</translation>
    </message>
    <message>
        <source>quick scans</source>
        <translation>クイックスキャン</translation>
    </message>
    <message>
        <source>step scans</source>
        <translation>ステップスキャン</translation>
    </message>
    <message>
        <source>these scans</source>
        <translation>このスキャン</translation>
    </message>
    <message>
        <source>Entry %1 took %2 (estimated %3); %4 are now estimated at %5 times the base estimate.</source>
        <translation>エントリー %1 の所要時間は %2 でした (見積もり %3)。以後の%4は基本見積もりの %5 倍で見積もります。</translation>
    </message>
    <message>
        <source>≈ %1</source>
        <translation>≈ %1</translation>
    </message>
    <message>
        <source>Estimated duration: %1</source>
        <translation>見積もり所要時間: %1</translation>
    </message>
    <message>
        <source>Corrected by the entries already measured: %1 times the base estimate.</source>
        <translation>測定済みのエントリーによる補正: 基本見積もりの %1 倍。</translation>
    </message>
    <message numerus="yes">
        <source>No run going on: %n prompt(s) still open</source>
        <translation>
            <numerusform>実行中の測定はありません: 未確認 %n 件</numerusform>
        </translation>
    </message>
    <message>
        <source>took %1</source>
        <comment>an entry that ended, under its number</comment>
        <translation>所要 %1</translation>
    </message>
    <message>
        <source>Measured in %1 (prompt waits left out)</source>
        <translation>測定時間 %1 (確認待ちの時間を除く)</translation>
    </message>
    <message>
        <source>IC gases check (%1-%2)</source>
        <translation>電離箱ガスの確認 (%1-%2)</translation>
    </message>
    <message>
        <source>mirror mode check (%1)</source>
        <translation>ミラーモードの確認 (%1)</translation>
    </message>
    <message>
        <source>monochromator mode check (%1)</source>
        <translation>分光器モードの確認 (%1)</translation>
    </message>
</context>
<context>
    <name>RunPlanView</name>
    <message>
        <source>End of beamtime</source>
        <translation>ビームタイム終了</translation>
    </message>
    <message>
        <source>Optional end of beamtime: yyyy-MM-dd hh:mm, or hh:mm for the next time the clock shows it</source>
        <translation>ビームタイムの終了時刻 (省略可): yyyy-MM-dd hh:mm、または hh:mm (次にその時刻になるとき)</translation>
    </message>
    <message>
        <source>yyyy-MM-dd hh:mm</source>
        <translation>yyyy-MM-dd hh:mm</translation>
    </message>
    <message>
        <source>Nothing to run</source>
        <translation>実行するエントリーがありません</translation>
    </message>
    <message>
        <source>Run held: %1 · </source>
        <translation>実行保留中: %1 · </translation>
    </message>
</context>
<context>
    <name>RunRecorder</name>
    <message>
        <source>Run report: [%1]</source>
        <translation>実行記録: [%1]</translation>
    </message>
    <message>
        <source>Cannot write the run report [%1]: %2</source>
        <translation>実行記録 [%1] に書き込めません: %2</translation>
    </message>
    <message>
        <source>The run report is written again [%1]</source>
        <translation>実行記録への書き込みを再開しました [%1]</translation>
    </message>
</context>
<context>
    <name>ScheduleCheck</name>
    <message>
        <source>  -check FILE             check a schedule without a window or a connection: its
                          errors and warnings by line, the estimated run and the
                          operator actions ahead; exit status 0 it can run (with
                          warnings -autorun needs -accept-warnings), 1 it cannot
  -rehearse               with -check FILE or -load FILE: run it against the
                          stand-in server and target at high speed and print the
                          night's timeline; exit status as with -autorun
</source>
        <translation>  -check FILE             ウィンドウも接続もなしにスケジュールを検査する: エラーと
                          警告を行ごとに、実行の見積もりと予定の操作を表示する;
                          終了ステータス 0 実行できる (警告があると -autorun には
                          -accept-warnings が要る)、1 実行できない
  -rehearse               -check FILE または -load FILE と共に: 代役のサーバーと
                          ターゲットを相手に高速で実行し、夜間の予定表を表示する;
                          終了ステータスは -autorun と同じ
</translation>
    </message>
    <message>
        <source>-rehearse needs a schedule: -check FILE or -load FILE.</source>
        <translation>-rehearse にはスケジュールが要ります: -check FILE または -load FILE。</translation>
    </message>
    <message>
        <source>-check needs the name of a schedule file.</source>
        <translation>-check にはスケジュールファイルの名前が要ります。</translation>
    </message>
    <message>
        <source>Note: the configuration file [%1] could not be read; every setting takes its default.</source>
        <translation>注: 設定ファイル [%1] を読めませんでした。すべての設定は既定値になります。</translation>
    </message>
    <message>
        <source>Rehearsal: not run: Start would be refused: %1</source>
        <translation>リハーサル: 実行しません。「開始」は拒否されます: %1</translation>
    </message>
    <message>
        <source>Rehearsal: not run: there is nothing to measure.</source>
        <translation>リハーサル: 実行しません。測定するものがありません。</translation>
    </message>
    <message>
        <source>Check: exit status %1.</source>
        <translation>検査: 終了ステータス %1。</translation>
    </message>
    <message>
        <source>it could not be read</source>
        <translation>読めませんでした</translation>
    </message>
    <message>
        <source>BEAMTIME_END "%1" is neither yyyy-MM-dd hh:mm nor hh:mm; it is not used.</source>
        <translation>BEAMTIME_END "%1" は yyyy-MM-dd hh:mm でも hh:mm でもないため使いません。</translation>
    </message>
    <message>
        <source>%1: sample "%2", holder %3, data file "%4"</source>
        <translation>%1: 試料 "%2"、ホルダー %3、データファイル "%4"</translation>
    </message>
    <message>
        <source>The schedule could not be loaded: [%1]: %2</source>
        <translation>スケジュールを読み込めませんでした: [%1]: %2</translation>
    </message>
    <message>
        <source>Result: the schedule cannot run.</source>
        <translation>結果: このスケジュールは実行できません。</translation>
    </message>
    <message>
        <source>Schedule [%1]: entries: %2, checked: %3.</source>
        <translation>スケジュール [%1]: エントリー %2 件、うち実行対象 %3 件。</translation>
    </message>
    <message>
        <source>error</source>
        <translation>エラー</translation>
    </message>
    <message>
        <source>warning</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>Entry %1, %2: %3</source>
        <translation>エントリー %1、%2: %3</translation>
    </message>
    <message>
        <source>Line %1, entry %2, %3: %4</source>
        <translation>%1 行目、エントリー %2、%3: %4</translation>
    </message>
    <message>
        <source>Warning: %1</source>
        <translation>警告: %1</translation>
    </message>
    <message>
        <source>Note: %1</source>
        <translation>注: %1</translation>
    </message>
    <message>
        <source>Estimated duration: %1; started now, the run ends about %2.</source>
        <translation>見積もり所要時間: %1。今開始すると %2 頃に終わります。</translation>
    </message>
    <message>
        <source>  %1 to %2  %3</source>
        <translation>  %1 から %2  %3</translation>
    </message>
    <message>
        <source>Operator actions ahead: none expected.</source>
        <translation>予定の操作: なし。</translation>
    </message>
    <message numerus="yes">
        <source>Operator actions ahead: %n</source>
        <translation>
            <numerusform>予定の操作: %n 件</numerusform>
        </translation>
    </message>
    <message>
        <source>  %1  before %2: %3</source>
        <translation>  %1  %2 の前: %3</translation>
    </message>
    <message>
        <source>Warning: started now, %1.</source>
        <translation>警告: 今開始すると、%1。</translation>
    </message>
    <message numerus="yes">
        <source>Result: %n error(s)</source>
        <translation>
            <numerusform>結果: エラー %n 件</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source> and %n warning(s): Start would be refused; the schedule cannot run.</source>
        <translation>
            <numerusform>、警告 %n 件: 「開始」は拒否されます。このスケジュールは実行できません。</numerusform>
        </translation>
    </message>
    <message>
        <source>Result: nothing to measure: the schedule has no checked entry.</source>
        <translation>結果: 測定するものがありません。実行対象のエントリーがありません。</translation>
    </message>
    <message numerus="yes">
        <source>Result: %n warning(s), no errors: the schedule can run.</source>
        <translation>
            <numerusform>結果: 警告 %n 件、エラーなし: このスケジュールは実行できます。</numerusform>
        </translation>
    </message>
    <message>
        <source>-autorun will need -accept-warnings to start it.</source>
        <translation>-autorun で開始するには -accept-warnings が要ります。</translation>
    </message>
    <message>
        <source>Result: no errors, no warnings: the schedule can run.</source>
        <translation>結果: エラーも警告もなし: このスケジュールは実行できます。</translation>
    </message>
</context>
<context>
    <name>ScheduleEdit</name>
    <message>
        <source>Schedule Editor</source>
        <translation>スケジュール編集</translation>
    </message>
    <message>
        <source>In.U.</source>
        <translation>上挿入</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>複製</translation>
    </message>
    <message>
        <source>Cut</source>
        <translation>切取</translation>
    </message>
    <message>
        <source>In.D.</source>
        <translation>下挿入</translation>
    </message>
    <message>
        <source>Exec</source>
        <translation>実行</translation>
    </message>
    <message>
        <source>E.</source>
        <translation>誤</translation>
    </message>
    <message>
        <source>W.</source>
        <translation>警</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Either one is necessary.&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;どちらか一方が必要です。&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>Holder No.</source>
        <translation>ホルダー番号</translation>
    </message>
    <message>
        <source>Sample ID</source>
        <translation>試料ID</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;To identify the sample to beam line staff.&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;ビームライン担当者が試料を識別するためのものです。&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Target Element is necessary, while proper Edge is selected for the element whenblank.&lt;/p&gt;&lt;p&gt;Target Element can be specified by name, like as 'Cu', or number, like as '29' for Cu.&lt;/p&gt;&lt;p&gt;Target Edge can be specified by name, 'K', 'L1', 'L2', or 'L3', or number 0, 1, 2, or 3 for K, L1, L2, or L3, respectively.&lt;/p&gt;&lt;p&gt;&lt;br/&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;対象元素は必須です。吸収端は空欄のとき元素に合うものが選ばれます。&lt;/p&gt;&lt;p&gt;対象元素は 'Cu' のような元素記号か、Cu なら '29' のような原子番号で指定できます。&lt;/p&gt;&lt;p&gt;対象吸収端は 'K'、'L1'、'L2'、'L3' の名前か、それぞれに対応する番号 0、1、2、3 で指定できます。&lt;/p&gt;&lt;p&gt;&lt;br/&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Target Element is necessary, while proper Edge is selected for the element whenblank.&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;対象元素は必須です。吸収端は空欄のとき元素に合うものが選ばれます。&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>Target Elm.</source>
        <translation>対象元素</translation>
    </message>
    <message>
        <source>Req.</source>
        <translation>必須</translation>
    </message>
    <message>
        <source>Target Edge</source>
        <translation>対象吸収端</translation>
    </message>
    <message>
        <source>Opt.</source>
        <translation>任意</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;A Series of file name is automatically generated when blank.&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;空欄のときは連番のファイル名が自動で付けられます。&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>File Name</source>
        <translation>ファイル名</translation>
    </message>
    <message>
        <source>Opt. (Gen. Auto)</source>
        <translation>任意(自動生成)</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;The message is written in Meas. File as a comment.&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;この文は測定ファイルにコメントとして書き込まれます。&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>Sample Description/Comment</source>
        <translation>試料の説明/コメント</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Select reference sample by name or ID if necessary.&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;必要なら参照試料を名前かIDで指定してください。&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>Ref. Sample</source>
        <translation>参照試料</translation>
    </message>
    <message>
        <source>Opt. (Foil)</source>
        <translation>任意(箔)</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Meas. Dark :&lt;/p&gt;&lt;p&gt;'-' : Depending on situations&lt;/p&gt;&lt;p&gt;'Y' : In Any case&lt;/p&gt;&lt;p&gt;'N' : Never &lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;ダーク測定:&lt;/p&gt;&lt;p&gt;'-' : 状況に応じて&lt;/p&gt;&lt;p&gt;'Y' : 常に行う&lt;/p&gt;&lt;p&gt;'N' : 行わない&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>M. Dark</source>
        <translation>ダーク測定</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Tuning :&lt;/p&gt;&lt;p&gt;'-' : Depending on situations&lt;/p&gt;&lt;p&gt;'Y' : In Any case&lt;/p&gt;&lt;p&gt;'N' : Never &lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;チューニング:&lt;/p&gt;&lt;p&gt;'-' : 状況に応じて&lt;/p&gt;&lt;p&gt;'Y' : 常に行う&lt;/p&gt;&lt;p&gt;'N' : 行わない&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>Tuning</source>
        <translation>チューニング</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;As default, a proper Crystal is selected for the target.&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;既定では対象に合う結晶が選ばれます。&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>Mono. Cryst.</source>
        <translation>分光結晶</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;As default, scan-type is 'Quick' and meas-mode is 'Trans'.&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;既定ではスキャン種別は 'Quick'、測定モードは 'Trans' です。&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>Scan Type</source>
        <translation>スキャン種別</translation>
    </message>
    <message>
        <source>Opt. (Q.)</source>
        <translation>任意(Q)</translation>
    </message>
    <message>
        <source>Meas. Mode</source>
        <translation>測定モード</translation>
    </message>
    <message>
        <source>Opt. (T.)</source>
        <translation>任意(T)</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;There are 3 ways to setup measurement block.&lt;/p&gt;&lt;p&gt;1. Standard : Select standard setup from XAFS/XANES/EXAFS.&lt;/p&gt;&lt;p&gt;2. Def. File : Select a block-definition file.&lt;/p&gt;&lt;p&gt;3. Def. User : Set up measurement block parameters here. &lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;測定ブロックの設定方法は3通りです。&lt;/p&gt;&lt;p&gt;1. 標準 : XAFS/XANES/EXAFS の標準設定から選びます。&lt;/p&gt;&lt;p&gt;2. 定義ファイル : ブロック定義ファイルを選びます。&lt;/p&gt;&lt;p&gt;3. ユーザ定義 : ここで測定ブロックのパラメータを設定します。&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>Block Def. Type</source>
        <translation>ブロック定義</translation>
    </message>
    <message>
        <source>Opt. (S.)</source>
        <translation>任意(S)</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;XAFS : Meas. as wide as EXAFS with fine steps in XANES region.&lt;/p&gt;&lt;p&gt;XANES : Meas. in XANES region.&lt;/p&gt;&lt;p&gt;EXAFS : Meas as wide as EXAFS and not with so fine step around the absorption edge. &lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;XAFS : EXAFS 領域まで広く、XANES 領域は細かいステップで測定します。&lt;/p&gt;&lt;p&gt;XANES : XANES 領域を測定します。&lt;/p&gt;&lt;p&gt;EXAFS : EXAFS 領域まで広く、吸収端付近はあまり細かくないステップで測定します。&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>Std. Type</source>
        <translation>標準種別</translation>
    </message>
    <message>
        <source>Opt.(XAFS)</source>
        <translation>任意(XAFS)</translation>
    </message>
    <message>
        <source>Def. File</source>
        <translation>定義ファイル</translation>
    </message>
    <message>
        <source>Sel.</source>
        <translation>選択</translation>
    </message>
    <message>
        <source>Opt./Req.</source>
        <translation>任意/必須</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>保存</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Block definition file is written with user defined block parameters.&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;ユーザ定義のブロックパラメータでブロック定義ファイルを書き出します。&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Meas. time in sec.&lt;/p&gt;&lt;p&gt;Multi-numbers can be written like as &amp;quot;1, 1, 5, 10&amp;quot; for multi-blocks.&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;測定時間(秒)。&lt;/p&gt;&lt;p&gt;複数ブロックには &amp;quot;1, 1, 5, 10&amp;quot; のように複数の数値を書けます。&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>Meas. Time(s)</source>
        <translation>測定時間(秒)</translation>
    </message>
    <message>
        <source>Opt. (1/300)</source>
        <translation>任意(1/300)</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;&lt;br/&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;&lt;br/&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>Blocks</source>
        <translation>ブロック数</translation>
    </message>
    <message>
        <source>Unit</source>
        <translation>単位</translation>
    </message>
    <message>
        <source>to Rel.</source>
        <translation>相対へ</translation>
    </message>
    <message>
        <source>to Abs.</source>
        <translation>絶対へ</translation>
    </message>
    <message>
        <source>Block Def (*.prm)</source>
        <translation>ブロック定義 (*.prm)</translation>
    </message>
    <message>
        <source>9809 (*.dat)</source>
        <translation>9809 (*.dat)</translation>
    </message>
    <message>
        <source>any (*, *.*)</source>
        <translation>すべて (*, *.*)</translation>
    </message>
    <message>
        <source>Holder No. must be specified.</source>
        <translation>ホルダー番号を指定してください。</translation>
    </message>
    <message>
        <source>Target Element must be specified.</source>
        <translation>対象元素を指定してください。</translation>
    </message>
    <message>
        <source>Sample ID is not specified.</source>
        <translation>試料IDが指定されていません。</translation>
    </message>
    <message>
        <source>Target Edge is not specified.</source>
        <translation>対象吸収端が指定されていません。</translation>
    </message>
    <message>
        <source>Data File Nmae is not specified.</source>
        <translation>データファイル名が指定されていません。</translation>
    </message>
    <message>
        <source>No. Erros</source>
        <translation>エラーはありません。</translation>
    </message>
    <message>
        <source>No. Warnings</source>
        <translation>警告はありません。</translation>
    </message>
    <message>
        <source>Insert an entry above</source>
        <translation>上にエントリーを挿入</translation>
    </message>
    <message>
        <source>Copy this entry</source>
        <translation>このエントリーを複製</translation>
    </message>
    <message>
        <source>Cut this entry</source>
        <translation>このエントリーを切り取り</translation>
    </message>
    <message>
        <source>Insert an entry below</source>
        <translation>下にエントリーを挿入</translation>
    </message>
    <message>
        <source>Measure this entry</source>
        <translation>このエントリーを測定する</translation>
    </message>
    <message>
        <source>Show the errors of this entry</source>
        <translation>このエントリーのエラーを表示</translation>
    </message>
    <message>
        <source>Show the warnings of this entry</source>
        <translation>このエントリーの警告を表示</translation>
    </message>
    <message>
        <source>Holder number</source>
        <translation>ホルダー番号</translation>
    </message>
    <message>
        <source>Target element</source>
        <translation>対象元素</translation>
    </message>
    <message>
        <source>Target edge</source>
        <translation>対象吸収端</translation>
    </message>
    <message>
        <source>Data file name</source>
        <translation>データファイル名</translation>
    </message>
    <message>
        <source>Sample description or comment</source>
        <translation>試料の説明またはコメント</translation>
    </message>
    <message>
        <source>Reference sample</source>
        <translation>参照試料</translation>
    </message>
    <message>
        <source>Dark measurement</source>
        <translation>ダーク測定</translation>
    </message>
    <message>
        <source>Monochromator crystal</source>
        <translation>分光結晶</translation>
    </message>
    <message>
        <source>Scan type</source>
        <translation>スキャン種別</translation>
    </message>
    <message>
        <source>Measurement mode</source>
        <translation>測定モード</translation>
    </message>
    <message>
        <source>Block definition type</source>
        <translation>ブロック定義の種類</translation>
    </message>
    <message>
        <source>Standard block type</source>
        <translation>標準ブロックの種別</translation>
    </message>
    <message>
        <source>Block definition file name</source>
        <translation>ブロック定義ファイル名</translation>
    </message>
    <message>
        <source>Select the block definition file</source>
        <translation>ブロック定義ファイルを選択</translation>
    </message>
    <message>
        <source>Save the block definition file</source>
        <translation>ブロック定義ファイルを保存</translation>
    </message>
    <message>
        <source>Measurement times of the blocks</source>
        <translation>各ブロックの測定時間</translation>
    </message>
    <message>
        <source>Number of blocks</source>
        <translation>ブロック数</translation>
    </message>
    <message>
        <source>Unit of the positions</source>
        <translation>位置の単位</translation>
    </message>
    <message>
        <source>Show positions relative to the edge</source>
        <translation>位置を吸収端からの相対値で表示</translation>
    </message>
    <message>
        <source>Show positions as absolute values</source>
        <translation>位置を絶対値で表示</translation>
    </message>
    <message>
        <source>Cannot write the block file [%1]: %2</source>
        <translation>ブロックファイル [%1] を書き込めません: %2</translation>
    </message>
    <message>
        <source>Block file %1 was loaded with values that cannot be measured.</source>
        <translation>ブロックファイル %1 は測定できない値を含んだまま読み込まれました。</translation>
    </message>
    <message>
        <source>The holder "%1" has characters outside Latin-1: the target would receive "%2".</source>
        <translation>ホルダー "%1" に Latin-1 以外の文字があります。測定プログラムには "%2" が届きます。</translation>
    </message>
    <message>
        <source>The data file name "%1" has characters outside Latin-1: the target would write "%2".</source>
        <translation>データファイル名 "%1" に Latin-1 以外の文字があります。測定プログラムは "%2" に書き込みます。</translation>
    </message>
    <message>
        <source>The sample ID "%1" has characters outside Latin-1: the target would receive "%2".</source>
        <translation>試料 ID "%1" に Latin-1 以外の文字があります。測定プログラムには "%2" が届きます。</translation>
    </message>
    <message>
        <source>The comment "%1" has characters outside Latin-1: the target would receive "%2".</source>
        <translation>コメント "%1" に Latin-1 以外の文字があります。測定プログラムには "%2" が届きます。</translation>
    </message>
    <message>
        <source>The block file [%1] cannot be used: %2.</source>
        <translation>ブロックファイル [%1] は使えません: %2。</translation>
    </message>
    <message>
        <source>Block node %1 at %2 eV is outside the reach of crystal %3 (%4 to %5 eV).</source>
        <translation>ブロックのノード %1 (%2 eV) は結晶 %3 の到達範囲 (%4 ～ %5 eV) の外にあります。</translation>
    </message>
    <message>
        <source>Block node %1, "%2", names no energy that crystal %3 reaches (%4 to %5 eV).</source>
        <translation>ブロックのノード %1 の「%2」は結晶 %3 の到達範囲 (%4 ～ %5 eV) のエネルギーを表していません。</translation>
    </message>
    <message>
        <source>Block %1 has %2 points; a block has 1 to %3.</source>
        <translation>ブロック %1 の点数が %2 です。ブロックの点数は 1 ～ %3 です。</translation>
    </message>
    <message>
        <source>Block %1 has a step of 0.</source>
        <translation>ブロック %1 のステップが 0 です。</translation>
    </message>
    <message>
        <source>Measuring time "%1" of block %2 is not a number of seconds above 0 and up to %3.</source>
        <translation>ブロック %2 の測定時間「%1」は 0 より大きく %3 以下の秒数ではありません。</translation>
    </message>
    <message>
        <source>The block file gives no position for node %1.</source>
        <translation>ブロックファイルにノード %1 の位置がありません。</translation>
    </message>
    <message>
        <source>Block file %1: %2</source>
        <translation>ブロックファイル %1: %2</translation>
    </message>
    <message>
        <source>%1 has no %2 edge.</source>
        <translation>%1 には %2 吸収端がありません。</translation>
    </message>
    <message>
        <source>%1 %2 to %3 eV</source>
        <translation>%1 %2 ～ %3 eV</translation>
    </message>
    <message>
        <source>Crystal %1 does not reach the edge energy %2 eV (its range: %3).</source>
        <translation>結晶 %1 は吸収端のエネルギー %2 eV に届きません (範囲: %3)。</translation>
    </message>
    <message>
        <source>No configured crystal reaches the edge energy %1 eV (the crystals: %2).</source>
        <translation>設定された結晶のどれも吸収端のエネルギー %1 eV に届きません (結晶: %2)。</translation>
    </message>
    <message>
        <source>Start Pos.</source>
        <translation>開始位置</translation>
    </message>
    <message>
        <source>Points</source>
        <translation>点数</translation>
    </message>
    <message>
        <source>delta</source>
        <translation>刻み</translation>
    </message>
    <message>
        <source>node %1 %2</source>
        <translation>ノード %1 の%2</translation>
    </message>
    <message>
        <source>Line %1, column %2 (%3)</source>
        <translation>%1 行目の %2 列 (%3)</translation>
    </message>
    <message>
        <source>Column %1 (%2)</source>
        <translation>%1 列 (%2)</translation>
    </message>
    <message>
        <source>%1 has no columns; it needs %2: the values shown are not from the row, complete them.</source>
        <translation>%1 には列がありません (%2 列必要)。表示の値は行から読んだものではありません。入力し直してください。</translation>
    </message>
    <message>
        <source>Line %1</source>
        <translation>%1 行目</translation>
    </message>
    <message>
        <source>The row</source>
        <translation>この行</translation>
    </message>
    <message>
        <source>%1 ends after column %2 (%3); it needs %4 columns: the values after it are not from the row, complete them.</source>
        <translation>%1 は %2 列 (%3) で途切れています (%4 列必要)。それより後の値は行から読んだものではありません。入力し直してください。</translation>
    </message>
    <message>
        <source>Req. (Either)</source>
        <translation>必須(どちらか)</translation>
    </message>
    <message>
        <source>the automatic edge</source>
        <translation>自動選択の吸収端</translation>
    </message>
    <message>
        <source>"-", the automatic crystal</source>
        <translation>"-" (自動選択の結晶)</translation>
    </message>
    <message>
        <source>column %1 (%2) %3, rows: %4</source>
        <translation>%1 列 (%2) は %3、%4 行</translation>
    </message>
    <message>
        <source>Empty cells took their defaults: %1.</source>
        <translation>空欄のセルには既定値を使いました: %1。</translation>
    </message>
    <message>
        <source>%1: "%2" names no configured choice; none is configured.</source>
        <translation>%1: "%2" は設定された選択肢にありません。選択肢が設定されていません。</translation>
    </message>
    <message>
        <source>%1 is empty, and this column has no default; choose one of %2.</source>
        <translation>%1 が空欄で、この列には既定値がありません。%2 のどれかを選んでください。</translation>
    </message>
    <message>
        <source>%1: "%2" names no configured choice; choose one of %3.</source>
        <translation>%1: "%2" は設定された選択肢にありません。%3 のどれかを選んでください。</translation>
    </message>
    <message>
        <source>%1: "%2" names no configured crystal; choose one of %3.</source>
        <translation>%1: "%2" は設定された結晶にありません。%3 のどれかを選んでください。</translation>
    </message>
    <message>
        <source>%1: "%2" names no edge; choose one of %3.</source>
        <translation>%1: "%2" は吸収端ではありません。%3 のどれかを選んでください。</translation>
    </message>
    <message>
        <source>%1: "%2" names no unit; choose one of %3.</source>
        <translation>%1: "%2" は単位ではありません。%3 のどれかを選んでください。</translation>
    </message>
    <message>
        <source>%1: "%2" is no block count from %3 to %4; set the count.</source>
        <translation>%1: "%2" は %3 から %4 のブロック数ではありません。ブロック数を設定してください。</translation>
    </message>
    <message>
        <source>The data file name "%1" begins or ends with a blank: the target would write the file without it, under another name than shown.</source>
        <translation>データファイル名 "%1" の先頭か末尾に空白があります。測定プログラムは空白を除いた、表示とは別の名前でファイルを書きます。</translation>
    </message>
    <message>
        <source>The data file name "%1" has a double quote ("): the target would read the name otherwise.</source>
        <translation>データファイル名 "%1" に二重引用符 (") があります。測定プログラムは名前を別のものとして読みます。</translation>
    </message>
    <message>
        <source>The data file name "%1" has a path separator (%2): the file would be written elsewhere than the target's data folder.</source>
        <translation>データファイル名 "%1" にパスの区切り文字 (%2) があります。ファイルは測定プログラムのデータフォルダー以外の場所に書かれます。</translation>
    </message>
    <message>
        <source>The data file name "%1" has "..": the file could be written outside the target's data folder.</source>
        <translation>データファイル名 "%1" に ".." があります。ファイルが測定プログラムのデータフォルダーの外に書かれるおそれがあります。</translation>
    </message>
    <message>
        <source>The data file name "%1" has a blank inside: a target that splits its parameters at blanks would read "%2".</source>
        <translation>データファイル名 "%1" の途中に空白があります。パラメーターを空白で区切る測定プログラムは "%2" と読みます。</translation>
    </message>
    <message>
        <source>Errors of this entry</source>
        <translation>このエントリーのエラー</translation>
    </message>
    <message>
        <source>Errors of entry %1</source>
        <translation>エントリー %1 のエラー</translation>
    </message>
    <message>
        <source>Warnings of this entry</source>
        <translation>このエントリーの警告</translation>
    </message>
    <message>
        <source>Warnings of entry %1</source>
        <translation>エントリー %1 の警告</translation>
    </message>
    <message>
        <source>Block file of this entry</source>
        <translation>このエントリーのブロックファイル</translation>
    </message>
    <message>
        <source>Block file of entry %1</source>
        <translation>エントリー %1 のブロックファイル</translation>
    </message>
    <message>
        <source>Fixed for a quick scan: it measures in the mode its entry holds (%1). The mode can be chosen for a step scan; choosing the quick scan sets %2.</source>
        <translation>クイックスキャンでは固定です: エントリーが持つモード (%1) で測定します。モードはステップスキャンで選べます。クイックスキャンを選ぶと %2 になります。</translation>
    </message>
</context>
<context>
    <name>ScheduleList</name>
    <message numerus="yes">
        <source>The cut buffer keeps at most %1 entries: the %n oldest were removed.</source>
        <translation>
            <numerusform>カットバッファに保持するのは最大 %1 件です: 古いものから %n 件を削除しました。</numerusform>
        </translation>
    </message>
    <message>
        <source>Select Meas. Schedule</source>
        <translation>測定スケジュールの選択</translation>
    </message>
    <message>
        <source>csv (*.csv)</source>
        <translation>CSV (*.csv)</translation>
    </message>
    <message>
        <source>any (*, *.*)</source>
        <translation>すべて (*, *.*)</translation>
    </message>
    <message numerus="yes">
        <source>Cut buffer emptied: %n entries removed; those the run still measures stay.</source>
        <translation>
            <numerusform>カットバッファを空にしました: %n 件を削除しました。実行中の測定に使われているものは残します。</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Cut buffer emptied: %n entries removed.</source>
        <translation>
            <numerusform>カットバッファを空にしました: %n 件を削除しました。</numerusform>
        </translation>
    </message>
    <message>
        <source>The schedule could not be saved</source>
        <translation>スケジュールを保存できませんでした</translation>
    </message>
    <message>
        <source>Schedule saved to [%1].</source>
        <translation>スケジュールを [%1] に保存しました。</translation>
    </message>
    <message>
        <source>The schedule could not be loaded</source>
        <translation>スケジュールを読み込めませんでした</translation>
    </message>
    <message numerus="yes">
        <source>Schedule loaded from [%1]: %n entries.</source>
        <translation>
            <numerusform>スケジュールを [%1] から読み込みました: %n 件。</numerusform>
        </translation>
    </message>
    <message>
        <source>Not every line of the schedule became an entry</source>
        <translation>スケジュールの行の一部はエントリーになりませんでした</translation>
    </message>
    <message>
        <source>%1: [%2]
%3</source>
        <translation>%1: [%2]
%3</translation>
    </message>
    <message>
        <source>Vimbrel / Schedule File</source>
        <translation>Vimbrel / スケジュールファイル</translation>
    </message>
    <message>
        <source>A schedule is being loaded: [%1] is not loaded. Wait for the load or cancel it first.</source>
        <translation>スケジュールを読み込み中のため、[%1] は読み込みません。読み込みが終わるのを待つか、キャンセルしてください。</translation>
    </message>
    <message>
        <source>Loading was cancelled</source>
        <translation>読み込みをキャンセルしました</translation>
    </message>
    <message>
        <source>Nothing of the file was added: the schedule is as it was.</source>
        <translation>ファイルの内容は何も追加していません。スケジュールは元のままです。</translation>
    </message>
    <message numerus="yes">
        <source>Entries taken from the file: %n</source>
        <translation>
            <numerusform>ファイルから読み込んだエントリー: %n 件</numerusform>
        </translation>
    </message>
    <message>
        <source>Save Meas. Schedule</source>
        <translation>測定スケジュールの保存</translation>
    </message>
    <message>
        <source>New Top</source>
        <translation>先頭に新規</translation>
    </message>
    <message>
        <source>New Bottom</source>
        <translation>末尾に新規</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>クリア</translation>
    </message>
    <message numerus="yes">
        <source>Schedule cleared: %n entries put in the cut buffer.</source>
        <translation>
            <numerusform>スケジュールをクリアしました: %n 件のエントリーをカットバッファに移しました。</numerusform>
        </translation>
    </message>
    <message>
        <source>Empty Cut Buffer</source>
        <translation>カットバッファを空にする</translation>
    </message>
    <message>
        <source>Come Back at Bottom</source>
        <translation>末尾に戻す</translation>
    </message>
    <message>
        <source>Insert Up</source>
        <translation>上挿入</translation>
    </message>
    <message>
        <source>Insert Down</source>
        <translation>下挿入</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>複製</translation>
    </message>
    <message>
        <source>Cut</source>
        <translation>切取</translation>
    </message>
    <message numerus="yes">
        <source>Add %n entries</source>
        <translation>
            <numerusform>%n 件のエントリーを追加</numerusform>
        </translation>
    </message>
    <message>
        <source>Load [%1]</source>
        <translation>読み込み [%1]</translation>
    </message>
    <message>
        <source>Empty</source>
        <translation>空にする</translation>
    </message>
    <message numerus="yes">
        <source>Remove the %n entries of the cut buffer? Undo (Ctrl+Z) brings them back.</source>
        <translation>
            <numerusform>カットバッファの %n 件のエントリーを削除しますか? 「元に戻す」(Ctrl+Z) で戻せます。</numerusform>
        </translation>
    </message>
    <message>
        <source>Load</source>
        <translation>読み込み</translation>
    </message>
    <message numerus="yes">
        <source>"Clear on Load" puts the schedule's %1 entries into the cut buffer, which keeps at most %2: %n entries are removed from it, the oldest first. Undo (Ctrl+Z) brings them back.</source>
        <translation>
            <numerusform>「読み込み時にクリア」でスケジュールの %1 件のエントリーがカットバッファに移りますが、カットバッファに保持するのは最大 %2 件です: 古いものから %n 件が削除されます。「元に戻す」(Ctrl+Z) で戻せます。</numerusform>
        </translation>
    </message>
    <message>
        <source>Vimbrel / Empty Cut Buffer</source>
        <translation>Vimbrel / カットバッファを空にする</translation>
    </message>
    <message>
        <source>Vimbrel / Clear on Load</source>
        <translation>Vimbrel / 読み込み時にクリア</translation>
    </message>
</context>
<context>
    <name>ScheduleUndo</name>
    <message>
        <source>Edit</source>
        <translation>編集</translation>
    </message>
    <message>
        <source>%1 of %2</source>
        <extracomment>An undo step: the field edited (%1) and the entry (%2)</extracomment>
        <translation>%2 の %1</translation>
    </message>
    <message>
        <source>entry %1</source>
        <translation>エントリー %1</translation>
    </message>
    <message>
        <source>an entry of the cut buffer</source>
        <translation>カットバッファのエントリー</translation>
    </message>
    <message>
        <source>Undo keeps at most %1 entries that are in neither the schedule nor the cut buffer: the steps up to "%2" can no longer be undone.</source>
        <translation>「元に戻す」のために保持するのは、スケジュールにもカットバッファにもないエントリー最大 %1 件です: 「%2」までの操作は元に戻せなくなりました。</translation>
    </message>
    <message>
        <source>Undo refused: "%1" can no longer be undone; its entries were let go to free memory.</source>
        <translation>元に戻すのを拒否しました: 「%1」はもう元に戻せません。メモリーを空けるため、そのエントリーは解放されました。</translation>
    </message>
    <message>
        <source>Undo refused: "%1" would change or remove an entry the run still measures.</source>
        <translation>元に戻すのを拒否しました: 「%1」は実行がまだ測定するエントリーを変更または削除します。</translation>
    </message>
    <message>
        <source>Undone: %1.</source>
        <translation>元に戻しました: %1。</translation>
    </message>
    <message>
        <source>Redo refused: "%1" would change or remove an entry the run still measures.</source>
        <translation>やり直すのを拒否しました: 「%1」は実行がまだ測定するエントリーを変更または削除します。</translation>
    </message>
    <message>
        <source>Redone: %1.</source>
        <translation>やり直しました: %1。</translation>
    </message>
</context>
<context>
    <name>StartCheck</name>
    <message>
        <source>Some invalid values are in the Schedule.</source>
        <translation>スケジュールに不正な値があります。</translation>
    </message>
    <message>
        <source>Entry %1: %2</source>
        <translation>エントリー %1: %2</translation>
    </message>
    <message numerus="yes">
        <source>%n more entries have errors.</source>
        <translation>
            <numerusform>ほかに %n 件のエントリーにエラーがあります。</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>StartWarnings</name>
    <message>
        <source>Entry %1</source>
        <translation>エントリー %1</translation>
    </message>
    <message>
        <source>Entry %1 (%2)</source>
        <translation>エントリー %1 (%2)</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>%1, %2: %3</source>
        <translation>%1、%2: %3</translation>
    </message>
    <message numerus="yes">
        <source>%n more warnings.</source>
        <translation>
            <numerusform>ほかに %n 件の警告があります。</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>Startup</name>
    <message>
        <source>English</source>
        <extracomment>Name of the language the interface is shown in</extracomment>
        <translation>日本語</translation>
    </message>
</context>
<context>
    <name>StatusFeed</name>
    <message>
        <source> (with the token)</source>
        <translation> (トークン付き)</translation>
    </message>
    <message>
        <source>Status page: %1%2</source>
        <translation>状態ページ: %1%2</translation>
    </message>
    <message>
        <source>port %1 (STATUS_HTTP_HOSTS names the addresses)</source>
        <translation>ポート %1（アドレスは STATUS_HTTP_HOSTS で指定します）</translation>
    </message>
    <message>
        <source>The status page shows the end of the run until %1.</source>
        <translation>状態ページは %1 まで実行の終わりを表示します。</translation>
    </message>
    <message>
        <source>Every notification was delivered.</source>
        <translation>すべての通知が届きました。</translation>
    </message>
    <message>
        <source>Notifications not delivered (%1): %2</source>
        <translation>届かなかった通知（%1 件）: %2</translation>
    </message>
</context>
<context>
    <name>StatusPage</name>
    <message>
        <source>en</source>
        <translation>ja</translation>
    </message>
    <message>
        <source>Vimbrel run status</source>
        <translation>Vimbrel 実行状況</translation>
    </message>
    <message>
        <source>Idle</source>
        <translation>待機中</translation>
    </message>
    <message>
        <source>Running</source>
        <translation>実行中</translation>
    </message>
    <message>
        <source>HELD</source>
        <translation>保留中</translation>
    </message>
    <message>
        <source>Stopped</source>
        <translation>停止</translation>
    </message>
    <message>
        <source>Ended</source>
        <translation>終了</translation>
    </message>
    <message>
        <source>The message server is away; the run goes on when it is back.</source>
        <translation>メッセージサーバーに接続できません。戻れば実行を続けます。</translation>
    </message>
    <message>
        <source>The measurement program is away; the run goes on when it is back.</source>
        <translation>測定プログラムが接続されていません。戻れば実行を続けます。</translation>
    </message>
    <message>
        <source>WAITING FOR A PERSON</source>
        <translation>操作をお待ちしています</translation>
    </message>
    <message>
        <source>since</source>
        <translation>発生</translation>
    </message>
    <message>
        <source>IC gases</source>
        <translation>電離箱ガス</translation>
    </message>
    <message>
        <source>mirror mode</source>
        <translation>ミラーモード</translation>
    </message>
    <message>
        <source>monochromator mode</source>
        <translation>分光器モード</translation>
    </message>
    <message>
        <source>Current entry</source>
        <translation>実行中のエントリー</translation>
    </message>
    <message>
        <source>Progress</source>
        <translation>進み具合</translation>
    </message>
    <message>
        <source>Connection</source>
        <translation>接続</translation>
    </message>
    <message>
        <source>Lamps</source>
        <translation>ランプ</translation>
    </message>
    <message>
        <source>Log</source>
        <translation>ログ</translation>
    </message>
    <message>
        <source>Entry</source>
        <translation>エントリー</translation>
    </message>
    <message>
        <source>Sample</source>
        <translation>試料</translation>
    </message>
    <message>
        <source>Holder</source>
        <translation>ホルダー</translation>
    </message>
    <message>
        <source>Edge</source>
        <translation>吸収端</translation>
    </message>
    <message>
        <source>Data file</source>
        <translation>データファイル</translation>
    </message>
    <message>
        <source>Stage</source>
        <translation>段階</translation>
    </message>
    <message>
        <source>Waits for</source>
        <translation>待っているもの</translation>
    </message>
    <message>
        <source>Estimate</source>
        <translation>見積もり</translation>
    </message>
    <message>
        <source>State</source>
        <translation>状態</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>開始</translation>
    </message>
    <message>
        <source>End</source>
        <translation>終了</translation>
    </message>
    <message>
        <source>none</source>
        <translation>なし</translation>
    </message>
    <message>
        <source>ended well</source>
        <translation>正常終了</translation>
    </message>
    <message>
        <source>errors</source>
        <translation>エラー</translation>
    </message>
    <message>
        <source>stopped</source>
        <translation>停止</translation>
    </message>
    <message>
        <source>to go</source>
        <translation>残り</translation>
    </message>
    <message>
        <source>Remaining</source>
        <translation>残り時間</translation>
    </message>
    <message>
        <source>%1 min</source>
        <translation>%1 分</translation>
    </message>
    <message>
        <source>%1 h %2 min</source>
        <translation>%1 時間 %2 分</translation>
    </message>
    <message>
        <source>Expected end</source>
        <translation>終了予定</translation>
    </message>
    <message>
        <source>Beamtime ends</source>
        <translation>ビームタイム終了</translation>
    </message>
    <message>
        <source>First entry that will not finish</source>
        <translation>終わらない最初のエントリー</translation>
    </message>
    <message>
        <source>Next operator action</source>
        <translation>次の操作</translation>
    </message>
    <message>
        <source>Message server</source>
        <translation>メッセージサーバー</translation>
    </message>
    <message>
        <source>Measurement program</source>
        <translation>測定プログラム</translation>
    </message>
    <message>
        <source>connected</source>
        <translation>接続中</translation>
    </message>
    <message>
        <source>not connected</source>
        <translation>未接続</translation>
    </message>
    <message>
        <source>not yet run</source>
        <translation>未実行</translation>
    </message>
    <message>
        <source>measuring</source>
        <translation>測定中</translation>
    </message>
    <message>
        <source>error</source>
        <translation>エラー</translation>
    </message>
    <message>
        <source>not run (unchecked)</source>
        <translation>実行しない (チェックなし)</translation>
    </message>
    <message>
        <source>Updated</source>
        <translation>更新</translation>
    </message>
    <message>
        <source>Vimbrel does not answer; trying again.</source>
        <translation>Vimbrel から応答がありません。再試行しています。</translation>
    </message>
    <message>
        <source>cut</source>
        <comment>the entry is in the cut buffer</comment>
        <translation>切取</translation>
    </message>
    <message>
        <source>Vimbrel has ended; this is the last state it served.</source>
        <translation>Vimbrel は終了しました。表示は最後に提供された状態です。</translation>
    </message>
    <message>
        <source>This address is not served: open the page at an address Vimbrel printed.</source>
        <translation>このアドレスでは提供していません。Vimbrel が表示したアドレスでページを開いてください。</translation>
    </message>
    <message>
        <source>The status service is busy with other viewers; trying again.</source>
        <translation>状態サービスは他の閲覧者で混み合っています。再試行しています。</translation>
    </message>
    <message>
        <source>The status service answered HTTP %1; trying again.</source>
        <translation>状態サービスが HTTP %1 を返しました。再試行しています。</translation>
    </message>
    <message>
        <source>as of %1</source>
        <translation>%1 時点</translation>
    </message>
    <message>
        <source>Last known: %1</source>
        <translation>最後の状態: %1</translation>
    </message>
    <message>
        <source>The night along time</source>
        <translation>夜間の流れ</translation>
    </message>
    <message>
        <source>A token is needed, or the one given is not accepted: give it below.</source>
        <translation>トークンが必要か、入力したトークンが受け付けられません。下に入力してください。</translation>
    </message>
    <message>
        <source>The token for this page:</source>
        <translation>このページのトークン:</translation>
    </message>
    <message>
        <source>Show the run</source>
        <translation>実行を表示</translation>
    </message>
</context>
<context>
    <name>StatusServer</name>
    <message>
        <source>The status page is not served: STATUS_HTTP_PORT [%1] is not a port number.</source>
        <translation>状態ページを提供しません: STATUS_HTTP_PORT [%1] がポート番号ではありません。</translation>
    </message>
    <message>
        <source>The status page is not served: STATUS_HTTP_ADDRESS [%1] is not an IP address.</source>
        <translation>状態ページを提供しません: STATUS_HTTP_ADDRESS [%1] が IP アドレスではありません。</translation>
    </message>
    <message>
        <source>The status page is not served: STATUS_HTTP_TOKEN is shorter than %1 characters.</source>
        <translation>状態ページを提供しません: STATUS_HTTP_TOKEN が %1 文字より短いです。</translation>
    </message>
    <message>
        <source>The status page is not served: %1 is not a loopback address, and off loopback STATUS_HTTP_TOKEN must be set.</source>
        <translation>状態ページを提供しません: %1 はループバックアドレスではありません。ループバック以外では STATUS_HTTP_TOKEN の設定が必要です。</translation>
    </message>
    <message>
        <source>The status page is not served: cannot listen on %1 port %2: %3</source>
        <translation>状態ページを提供しません: %1 のポート %2 で待ち受けできません: %3</translation>
    </message>
    <message>
        <source>STATUS_HTTP_CERT and STATUS_HTTP_KEY go together.</source>
        <translation>STATUS_HTTP_CERT と STATUS_HTTP_KEY は両方を指定してください。</translation>
    </message>
    <message>
        <source>STATUS_HTTP_CERT [%1] holds no PEM certificate.</source>
        <translation>STATUS_HTTP_CERT [%1] に PEM 証明書がありません。</translation>
    </message>
    <message>
        <source>STATUS_HTTP_KEY [%1] holds no PEM private key without a passphrase.</source>
        <translation>STATUS_HTTP_KEY [%1] にパスフレーズなしの PEM 秘密鍵がありません。</translation>
    </message>
    <message>
        <source>The status page is not served: %1</source>
        <translation>状態ページは提供されません: %1</translation>
    </message>
</context>
<context>
    <name>TargetEvents</name>
    <message>
        <source>**** Ignored the answer %1 from %2</source>
        <translation>**** %2 からの応答 %1 を無視しました</translation>
    </message>
    <message>
        <source>%1 connected to Tarvo</source>
        <translation>%1 が Tarvo に接続しました</translation>
    </message>
    <message>
        <source>%1 disconnected from Tarvo</source>
        <translation>%1 が Tarvo から切断しました</translation>
    </message>
</context>
<context>
    <name>Tarvo</name>
    <message>
        <source>Tarvo Settings</source>
        <translation>Tarvo 設定</translation>
    </message>
    <message>
        <source>Name on Tarvo</source>
        <translation>Tarvo 上の名前</translation>
    </message>
    <message>
        <source>Key File Name</source>
        <translation>鍵ファイル名</translation>
    </message>
    <message>
        <source>Host</source>
        <translation>ホスト</translation>
    </message>
    <message>
        <source>Port</source>
        <translation>ポート</translation>
    </message>
    <message>
        <source>Action</source>
        <translation>操作</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>状態</translation>
    </message>
    <message>
        <source>Tarvo:</source>
        <translation>Tarvo:</translation>
    </message>
    <message>
        <source>Ganthurol</source>
        <translation>Ganthurol</translation>
    </message>
    <message>
        <source>Ganthurol.key</source>
        <translation>Ganthurol.key</translation>
    </message>
    <message>
        <source>localhost</source>
        <translation>localhost</translation>
    </message>
    <message>
        <source>6057</source>
        <translation>6057</translation>
    </message>
    <message>
        <source>Connect</source>
        <translation>接続</translation>
    </message>
    <message>
        <source>Disconnected</source>
        <translation>未接続</translation>
    </message>
    <message>
        <source>Port [%1] is not a port number from 1 to 65535; not connecting.</source>
        <translation>ポート [%1] は 1 から 65535 のポート番号ではありません。接続しません。</translation>
    </message>
    <message>
        <source>msg from tarvo[%1]</source>
        <translation>Tarvo から受信[%1]</translation>
    </message>
    <message>
        <source>opening key file [%1]</source>
        <translation>鍵ファイル [%1] を開きます</translation>
    </message>
    <message>
        <source>Can't open key file [%1]</source>
        <translation>鍵ファイル [%1] を開けません</translation>
    </message>
    <message>
        <source>I have no key to exchange with Tarvo.</source>
        <translation>Tarvo と交換する鍵がありません。</translation>
    </message>
    <message>
        <source>sending key [%1][%2]</source>
        <translation>鍵を送信 [%1][%2]</translation>
    </message>
    <message>
        <source>Connected To Tarvo</source>
        <translation>Tarvo に接続しました</translation>
    </message>
    <message>
        <source>Tarvo did not accept the key: [%1]</source>
        <translation>Tarvo は鍵を受け付けませんでした: [%1]</translation>
    </message>
    <message>
        <source>Tarvo sent a line longer than %1 bytes; closing the connection.</source>
        <translation>Tarvo から %1 バイトを超える行が届きました。接続を閉じます。</translation>
    </message>
    <message>
        <source>Tarvo is not ready (%1)</source>
        <translation>Tarvo の準備ができていません (%1)</translation>
    </message>
    <message>
        <source>---- Snd %1</source>
        <translation>---- 送信 %1</translation>
    </message>
    <message>
        <source>Disconnected from Tarvo</source>
        <translation>Tarvo から切断されました</translation>
    </message>
    <message>
        <source>Tarvo at [%1:%2] did not complete the log-in within %3 s; closing the connection.</source>
        <translation>[%1:%2] の Tarvo は %3 秒以内にログインを完了しませんでした。接続を閉じます。</translation>
    </message>
    <message>
        <source>**** Not sent, the sender or the addressee is not a plain name: %1</source>
        <translation>**** 送信しません。送信元または宛先の名前が不正です: %1</translation>
    </message>
    <message>
        <source>Not sent (%1)</source>
        <translation>未送信 (%1)</translation>
    </message>
    <message>
        <source>**** Not sent, a line of %1 bytes is longer than the server takes: %2</source>
        <translation>**** 送信しません。%1 バイトの行はサーバーの受け付ける長さを超えています: %2</translation>
    </message>
    <message>
        <source>**** Dropped a message with a malformed header [%1]</source>
        <translation>**** ヘッダーが不正なメッセージを破棄しました [%1]</translation>
    </message>
    <message>
        <source>Connecting to Tarvo at [%1:%2] again in %3 s.</source>
        <translation>%3 秒後に Tarvo [%1:%2] へ再接続します。</translation>
    </message>
    <message>
        <source>Node name on Tarvo</source>
        <translation>Tarvo 上のノード名</translation>
    </message>
    <message>
        <source>Key file of the node</source>
        <translation>ノードの鍵ファイル</translation>
    </message>
    <message>
        <source>Host of Tarvo</source>
        <translation>Tarvo のホスト</translation>
    </message>
    <message>
        <source>Port of Tarvo</source>
        <translation>Tarvo のポート</translation>
    </message>
    <message>
        <source>**** %1 refused %2: %3</source>
        <translation>**** %1 が %2 を拒否しました: %3</translation>
    </message>
    <message>
        <source>Connecting to Tarvo at [%1:%2] again in %3 s, before the time allowed for it ends.</source>
        <translation>許された時間が終わる前に、%3 秒後に Tarvo [%1:%2] へ再接続します。</translation>
    </message>
    <message>
        <source>Tarvo at [%1:%2] is not answering: nothing came back within %3 s of a probe after %4 s of silence. The connection is taken as lost.</source>
        <translation>Tarvo [%1:%2] が応答しません: %4 秒間応答がなかった後の確認に %3 秒以内に何も返ってきませんでした。接続は失われたものとして扱います。</translation>
    </message>
</context>
<context>
    <name>UnsavedGuard</name>
    <message>
        <source>The schedule has changes that are not saved. Save them before Vimbrel closes?</source>
        <translation>スケジュールに保存されていない変更があります。Vimbrel を閉じる前に保存しますか?</translation>
    </message>
    <message>
        <source>Save asks for a file. Discard closes without saving; Cancel keeps Vimbrel open.</source>
        <translation>「保存」では保存先のファイルを選びます。「破棄」は保存せずに閉じ、「キャンセル」は Vimbrel を開いたままにします。</translation>
    </message>
    <message>
        <source>Save writes [%1]. Discard closes without saving; Cancel keeps Vimbrel open.</source>
        <translation>「保存」は [%1] に書き込みます。「破棄」は保存せずに閉じ、「キャンセル」は Vimbrel を開いたままにします。</translation>
    </message>
    <message>
        <source>Vimbrel closes without saving the schedule's changes.</source>
        <translation>スケジュールの変更を保存せずに Vimbrel を閉じます。</translation>
    </message>
    <message>
        <source>Vimbrel / Unsaved Changes</source>
        <translation>Vimbrel / 未保存の変更</translation>
    </message>
</context>
<context>
    <name>WatchEventDetector</name>
    <message>
        <source>The run waits for the operator: %1</source>
        <translation>実行が操作を待っています: %1</translation>
    </message>
    <message>
        <source>Entry %1 ended with an error.</source>
        <translation>エントリー %1 がエラーで終わりました。</translation>
    </message>
    <message>
        <source>Entry %1 ended with an error: %2</source>
        <translation>エントリー %1 がエラーで終わりました: %2</translation>
    </message>
    <message>
        <source>The run holds: the connection to the message server is lost.</source>
        <translation>実行を保留しています: メッセージサーバーとの接続が切れました。</translation>
    </message>
    <message>
        <source>The run holds: the measurement program is not connected.</source>
        <translation>実行を保留しています: 測定プログラムが接続されていません。</translation>
    </message>
    <message>
        <source>The run goes on: the connection is back.</source>
        <translation>接続が戻りました。実行を続けます。</translation>
    </message>
    <message>
        <source>%1 ended well, %2 with an error, %3 stopped, %4 not run.</source>
        <translation>正常終了 %1、エラー %2、停止 %3、未実行 %4。</translation>
    </message>
    <message>
        <source>The run has ended.</source>
        <translation>実行が終了しました。</translation>
    </message>
    <message>
        <source>The run has stopped.</source>
        <translation>実行が停止しました。</translation>
    </message>
    <message>
        <source>The beamtime ends at %1, before entry %2 can finish.</source>
        <translation>ビームタイムは %1 に終わり、エントリー %2 は終わりません。</translation>
    </message>
    <message>
        <source>Operator action at %1, before entry %2: %3</source>
        <translation>%1 にエントリー %2 の前の操作: %3</translation>
    </message>
    <message>
        <source>in the cut buffer (%1, %2)</source>
        <translation>カットバッファ内 (%1、%2)</translation>
    </message>
    <message>
        <source>the monochromator to move</source>
        <translation>分光器の移動</translation>
    </message>
    <message>
        <source>the sample holder to move</source>
        <translation>試料ホルダーの移動</translation>
    </message>
    <message>
        <source>the ion-chamber gases</source>
        <translation>電離箱ガスの変更</translation>
    </message>
    <message>
        <source>the mirror mode</source>
        <translation>ミラーモードの変更</translation>
    </message>
    <message>
        <source>the monochromator mode</source>
        <translation>分光器モードの変更</translation>
    </message>
    <message>
        <source>the dark measurement to end</source>
        <translation>ダーク測定の終了</translation>
    </message>
    <message>
        <source>the measurement to end</source>
        <translation>測定の終了</translation>
    </message>
    <message>
        <source>the measurement program's block count</source>
        <translation>測定プログラムからのブロック数</translation>
    </message>
    <message>
        <source>The run has waited longer than expected for %1.</source>
        <translation>実行は予定より長く %1 を待っています。</translation>
    </message>
</context>
</TS>
