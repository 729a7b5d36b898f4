<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ja" sourcelanguage="en">
<context>
    <name>BrowseForSaveFolder</name>
    <message>
        <source>Choose a path to save documents.</source>
        <translation>保存先フォルダーの選択</translation>
    </message>
</context>
<context>
    <name>CAboutDlg</name>
    <message>
        <source>Patent documents as PDF files.</source>
        <translation>特許・実用新案の公報を PDF で保存します。</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>CMainDlg</name>
    <message>
        <source>Type</source>
        <translation>種別</translation>
    </message>
    <message>
        <source>Patents</source>
        <translation>番号</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>閉じる</translation>
    </message>
    <message>
        <source>Save to</source>
        <translation>保存先</translation>
    </message>
    <message>
        <source>Browse...</source>
        <translation>参照...</translation>
    </message>
    <message>
        <source>Proxy Server</source>
        <translation>プロキシを使用</translation>
    </message>
    <message>
        <source>Server IP</source>
        <translation>アドレス</translation>
    </message>
    <message>
        <source>Port</source>
        <translation>ポート</translation>
    </message>
    <message>
        <source>Example:
H09-123456
2000-123456 
2500001 </source>
        <translation>入力例：
H09-123456
2000-123456 
2500001 </translation>
    </message>
    <message>
        <source>Input Patents</source>
        <translation>文献番号の入力</translation>
    </message>
    <message>
        <source>Online Help</source>
        <translation>オンラインヘルプ</translation>
    </message>
    <message>
        <source>Confirm to cancel?</source>
        <translation>ダウンロードを中止しますか？</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>中止</translation>
    </message>
    <message>
        <source>Progress</source>
        <translation>進行状況</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>状態</translation>
    </message>
    <message>
        <source>Download</source>
        <translation>ダウンロード</translation>
    </message>
    <message>
        <source>About Quillmere(&amp;A)...</source>
        <translation>Quillmere のバージョン情報(&amp;A)...</translation>
    </message>
    <message>
        <source>Confirm to close?</source>
        <translation>ダウンロード中です。
中止して終了しますか？</translation>
    </message>
    <message>
        <source>Service:</source>
        <translation>サービス：</translation>
    </message>
    <message>
        <source>Line %1: %2</source>
        <translation>%1 行目：%2</translation>
    </message>
    <message>
        <source>IPDL</source>
        <translation>IPDL（特許電子図書館）</translation>
    </message>
    <message>
        <source>EPO Open Patent Services</source>
        <translation>EPO Open Patent Services（欧州特許庁）</translation>
    </message>
    <message>
        <source>OK</source>
        <comment>stops the job</comment>
        <translation>中止する</translation>
    </message>
    <message>
        <source>Cancel</source>
        <comment>lets the job go on</comment>
        <translation>続ける</translation>
    </message>
    <message>
        <source>OK</source>
        <comment>stops the job and closes</comment>
        <translation>終了する</translation>
    </message>
</context>
<context>
    <name>COpsKeyDlg</name>
    <message>
        <source>no desktop session bus</source>
        <translation>デスクトップのセッションバスがありません</translation>
    </message>
    <message>
        <source>no Secret Service answers</source>
        <translation>Secret Service が応答しません</translation>
    </message>
    <message>
        <source>EPO key</source>
        <translation>EPO のキー</translation>
    </message>
    <message>
        <source>Key:</source>
        <translation>キー：</translation>
    </message>
    <message>
        <source>Secret:</source>
        <translation>シークレット：</translation>
    </message>
    <message>
        <source>Get a free key at the EPO&apos;s developer portal: %1</source>
        <translation>キーは EPO の開発者ポータルで無料で取得できます：%1</translation>
    </message>
    <message>
        <source>Remember it in the desktop&apos;s keyring</source>
        <translation>デスクトップのキーリングに保存する</translation>
    </message>
    <message>
        <source>The desktop&apos;s keyring cannot be used (%1): the key serves this job only.</source>
        <translation>デスクトップのキーリングを使用できません（%1）。
このキーは今回のジョブにだけ使われます。</translation>
    </message>
    <message>
        <source>Forget the remembered key</source>
        <translation>保存したキーを削除</translation>
    </message>
    <message>
        <source>The key could not be forgotten: %1</source>
        <translation>キーを削除できませんでした：%1</translation>
    </message>
    <message>
        <source>The key or the secret holds a control character.</source>
        <translation>キーまたはシークレットに制御文字が含まれています。</translation>
    </message>
    <message>
        <source>The key could not be kept in the desktop&apos;s keyring (%1); it serves this job only.</source>
        <translation>キーをデスクトップのキーリングに保存できませんでした（%1）。
このキーは今回のジョブにだけ使われます。</translation>
    </message>
</context>
<context>
    <name>CoreText</name>
    <message>
        <source>Max tasks is 30!</source>
        <translation>一度に指定できる番号は 30 件までです。</translation>
    </message>
    <message>
        <source>Please input patents.</source>
        <translation>文献番号を入力してください。</translation>
    </message>
    <message>
        <source>Please choose a path to keep documents.</source>
        <translation>保存先フォルダーを指定してください。</translation>
    </message>
    <message>
        <source>The path doesn&apos;t exist.</source>
        <translation>指定された保存先フォルダーが見つかりません。</translation>
    </message>
    <message>
        <source>The path isn&apos;t writable.</source>
        <translation>保存先フォルダーに書き込めません。</translation>
    </message>
    <message>
        <source>Please make sure the path is in English!</source>
        <translation>保存先のパスには半角の英数字と記号だけを使用してください。</translation>
    </message>
    <message>
        <source>Please input server IP and server port.</source>
        <translation>プロキシサーバーのアドレスとポート番号を入力してください。</translation>
    </message>
    <message>
        <source>Downloading cancelled.</source>
        <translation>ダウンロードを中止しました。</translation>
    </message>
    <message>
        <source> Failed to save PDF, please check the save path.</source>
        <translation>PDF を保存できませんでした。
保存先を確認してください。</translation>
    </message>
    <message>
        <source> Failed to connect, please check the network.</source>
        <translation>サーバーに接続できませんでした。
ネットワークの設定を確認してください。</translation>
    </message>
    <message>
        <source> Server Error, please try later.</source>
        <translation>サーバーエラーが発生しました。
しばらくしてから再度お試しください。</translation>
    </message>
    <message>
        <source>Downloading finished.</source>
        <translation>ダウンロードが完了しました。</translation>
    </message>
    <message>
        <source>Downloading......</source>
        <translation>ダウンロード中……</translation>
    </message>
    <message>
        <source>%1 Failed to download, please try again.</source>
        <translation>%1 をダウンロードできませんでした。
もう一度お試しください。</translation>
    </message>
    <message>
        <source>%1 Failed to download, the patent doesn&apos;t exist.</source>
        <translation>%1 をダウンロードできませんでした。
該当する文献が見つかりません。</translation>
    </message>
    <message>
        <source>No PDF for %1</source>
        <translation>%1 の PDF がありません。</translation>
    </message>
    <message>
        <source>Failed to write the result log %1.</source>
        <translation>結果ログ %1 に書き込めませんでした。</translation>
    </message>
    <message>
        <source>Downloading %1 Page......</source>
        <translation>%1 をダウンロード中……</translation>
    </message>
    <message>
        <source>Downloading %1 No. %2......</source>
        <translation>%1 をダウンロード中（%2 ページ目）……</translation>
    </message>
    <message>
        <source> Failed to connect, the proxy asks for a login.</source>
        <translation>プロキシサーバーがログインを求めているため、接続できませんでした。</translation>
    </message>
    <message>
        <source>Downloading %1 page %2 of %3......</source>
        <translation>%1 をダウンロード中（%3 ページ中 %2 ページ目）……</translation>
    </message>
    <message>
        <source>Waiting %1 s: the EPO asks for a pause.</source>
        <translation>%1 秒待機中：EPO から待機を求められました。</translation>
    </message>
    <message>
        <source>%1 Failed to download, the EPO holds no full document for it.</source>
        <translation>%1 をダウンロードできませんでした。
EPO に全文の文献がありません。</translation>
    </message>
    <message>
        <source>%1 Failed to download, the EPO&apos;s fair-use limit stopped the job: %2 is used up; try again %3.</source>
        <translation>%1 をダウンロードできませんでした。
EPO の利用上限によりジョブを停止しました：%2 を使い切りました。
時間をおいて（%3）もう一度お試しください。</translation>
    </message>
    <message>
        <source>%1 Not a number the EPO can be asked for: give 2000-123456, H09-123456 or 2500001, or the number with its country and kind (EP1000000A1, EP.1000000.A1).</source>
        <translation>%1 は EPO に問い合わせできる番号ではありません。
2000-123456、H09-123456、2500001 の形か、国と種別を付けた番号（EP1000000A1、EP.1000000.A1）を入力してください。</translation>
    </message>
    <message>
        <source>The kind %1 has no counterpart at the EPO: choose another kind, or give the number with its country and kind (JP2000123456A).</source>
        <translation>種別 %1 は EPO にありません。
別の種別を選ぶか、国と種別を付けた番号（JP2000123456A）を入力してください。</translation>
    </message>
    <message>
        <source>No access token from the EPO: the key or secret was refused (%1); check %2.</source>
        <translation>EPO からアクセストークンを取得できませんでした：キーまたはシークレットが拒否されました（%1）。
%2 を確認してください。</translation>
    </message>
    <message>
        <source>No access token from the EPO: the key or secret was refused; check %1.</source>
        <translation>EPO からアクセストークンを取得できませんでした：キーまたはシークレットが拒否されました。
%1 を確認してください。</translation>
    </message>
    <message>
        <source>No access token from the EPO: %1</source>
        <translation>EPO からアクセストークンを取得できませんでした：%1</translation>
    </message>
    <message>
        <source>%1: the EPO holds its text as %2 (%3 pages).</source>
        <translation>%1：EPO では本文が %2（%3 ページ）として収録されています。</translation>
    </message>
    <message>
        <source>%1: the EPO holds its text as %2 (%3 page).</source>
        <translation>%1：EPO では本文が %2（%3 ページ）として収録されています。</translation>
    </message>
    <message>
        <source>%1: an application number; the service takes publication or registration numbers.</source>
        <translation>%1 は出願番号です。
公開番号、公告番号または登録番号を入力してください。</translation>
    </message>
    <message>
        <source>%1: cites a document of the kind %2, not of the kind chosen (%3).</source>
        <translation>%1 は %2 の番号です。
選択した種別（%3）とは異なります。</translation>
    </message>
</context>
<context>
    <name>DocumentKind</name>
    <message>
        <source>Published patent application</source>
        <translation>公開特許公報（特開）</translation>
    </message>
    <message>
        <source>Examined patent application publication</source>
        <translation>特許公報（特公）</translation>
    </message>
    <message>
        <source>Patent</source>
        <translation>特許公報（特許）</translation>
    </message>
    <message>
        <source>Japanese translation of PCT international application</source>
        <translation>公表特許公報（特表）</translation>
    </message>
    <message>
        <source>Patent specification</source>
        <translation>特許発明明細書</translation>
    </message>
    <message>
        <source>Journal of technical disclosure</source>
        <translation>公開技報</translation>
    </message>
    <message>
        <source>Domestic re-publication of PCT international application</source>
        <translation>再公表特許（再表）</translation>
    </message>
    <message>
        <source>Corrected patent specification</source>
        <translation>特許訂正明細書</translation>
    </message>
    <message>
        <source>Published utility model application</source>
        <translation>公開実用新案公報（実開）</translation>
    </message>
    <message>
        <source>Unexamined utility model specification</source>
        <translation>公開実用新案全文明細書</translation>
    </message>
    <message>
        <source>Registered utility model</source>
        <translation>登録実用新案公報（実登）</translation>
    </message>
    <message>
        <source>Examined utility model application publication</source>
        <translation>実用新案公報（実公）</translation>
    </message>
    <message>
        <source>Examined utility model registration</source>
        <translation>実用新案登録公報（実登）</translation>
    </message>
    <message>
        <source>Japanese translation of PCT international application(utility model)</source>
        <translation>公表実用新案公報（実表）</translation>
    </message>
    <message>
        <source>Examined utility model specification</source>
        <translation>登録実用新案明細書</translation>
    </message>
    <message>
        <source>Corrected utility model specification</source>
        <translation>実用新案訂正明細書</translation>
    </message>
</context>
<context>
    <name>OnlineHelp</name>
    <message>
        <source>The online help could not be opened: no web browser was found. Its address is:
%1</source>
        <translation>ウェブブラウザーが見つからないため、オンラインヘルプを開けませんでした。
アドレスは次のとおりです：
%1</translation>
    </message>
</context>
<context>
    <name>QAbstractFileIconProvider</name>
    <message>
        <source>Folder</source>
        <comment>All other platforms</comment>
        <translation>フォルダー</translation>
    </message>
</context>
<context>
    <name>QFileDialog</name>
    <message>
        <source>Folder</source>
        <translation>フォルダー</translation>
    </message>
    <message>
        <source>File Folder</source>
        <translation>ファイルフォルダー</translation>
    </message>
    <message>
        <source>New Folder</source>
        <translation>新しいフォルダー</translation>
    </message>
    <message>
        <source>&amp;New Folder</source>
        <translation>新しいフォルダー(&amp;N)</translation>
    </message>
    <message>
        <source>Create a New Folder</source>
        <translation>新しいフォルダーの作成</translation>
    </message>
    <message>
        <source>Create New Folder</source>
        <translation>新しいフォルダーの作成</translation>
    </message>
    <message>
        <source>Parent Directory</source>
        <translation>親フォルダー</translation>
    </message>
    <message>
        <source>Go to the parent directory</source>
        <translation>親フォルダーへ移動</translation>
    </message>
    <message>
        <source>Find Directory</source>
        <translation>フォルダーの検索</translation>
    </message>
    <message>
        <source>Directories</source>
        <translation>フォルダー</translation>
    </message>
    <message>
        <source>Directory:</source>
        <translation>フォルダー:</translation>
    </message>
    <message>
        <source>Could not delete directory.</source>
        <translation>フォルダーを削除できませんでした。</translation>
    </message>
    <message>
        <source>%1
Directory not found.
Please verify the correct directory name was given.</source>
        <translation>%1
フォルダーが見つかりません。
正しいフォルダー名が入力されているかを確認してください。</translation>
    </message>
</context>
</TS>
