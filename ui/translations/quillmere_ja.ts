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
    <message>
        <source>libsecret is not installed</source>
        <translation>libsecret がインストールされていません</translation>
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
        <translation>保存先のパスは半角の英数字と記号だけにしてください。</translation>
    </message>
    <message>
        <source>Please input server IP and server port.</source>
        <translation>プロキシのアドレスとポート番号を入力してください。</translation>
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
        <translation>結果ログに書き込めませんでした：
%1</translation>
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
        <translation>接続できませんでした。
プロキシサーバーがログインを求めています。</translation>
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
EPO の利用上限によりジョブを停止しました。
%2を使い切りました。
%3もう一度お試しください。</translation>
    </message>
    <message>
        <source>%1 Not a number the EPO can be asked for: give 2000-123456, H09-123456 or 2500001, or the number with its country and kind (EP1000000A1, EP.1000000.A1).</source>
        <translation>%1 は
EPO に問い合わせできる番号ではありません。
2000-123456、H09-123456、2500001 の形か、
国と種別を付けた番号を入力してください
（EP1000000A1、EP.1000000.A1）。</translation>
    </message>
    <message>
        <source>The kind %1 has no counterpart at the EPO: choose another kind, or give the number with its country and kind (JP2000123456A).</source>
        <translation>種別 %1 は EPO にありません。
別の種別を選んでください。
または、国と種別を付けた番号を入力してください
（JP2000123456A）。</translation>
    </message>
    <message>
        <source>No access token from the EPO: the key or secret was refused (%1); check %2.</source>
        <translation>EPO からアクセストークンを取得できませんでした。
キーまたはシークレットが拒否されました（%1）。
次を確認してください：
%2</translation>
    </message>
    <message>
        <source>No access token from the EPO: the key or secret was refused; check %1.</source>
        <translation>EPO からアクセストークンを取得できませんでした。
キーまたはシークレットが拒否されました。
次を確認してください：
%1</translation>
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
        <translation>%1 は
%2 の番号です。
選択した種別とは異なります：
%3</translation>
    </message>
    <message>
        <source>the hourly quota (about 450 MB an hour)</source>
        <translation>1 時間の上限（1 時間に約 450 MB）</translation>
    </message>
    <message>
        <source>the weekly quota (4 GB a week)</source>
        <translation>1 週間の上限（1 週間に 4 GB）</translation>
    </message>
    <message>
        <source>the daily quota for requests without a key</source>
        <translation>キーなしの要求の 1 日の上限</translation>
    </message>
    <message>
        <source>a fair-use quota</source>
        <translation>利用上限</translation>
    </message>
    <message>
        <source>in an hour</source>
        <translation>1 時間後に</translation>
    </message>
    <message>
        <source>in a week</source>
        <translation>1 週間後に</translation>
    </message>
    <message>
        <source>tomorrow</source>
        <translation>明日</translation>
    </message>
    <message>
        <source>later</source>
        <translation>時間をおいて</translation>
    </message>
    <message>
        <source>the desktop&apos;s keyring</source>
        <translation>デスクトップのキーリング</translation>
    </message>
    <message>
        <source>the key and secret typed in the window</source>
        <translation>ウィンドウで入力したキーとシークレット</translation>
    </message>
    <message>
        <source>QUILLMERE_OPS_KEY and QUILLMERE_OPS_SECRET</source>
        <translation>QUILLMERE_OPS_KEY と QUILLMERE_OPS_SECRET</translation>
    </message>
    <message>
        <source>The EPO key in the desktop&apos;s keyring is not KEY:SECRET (your OPS application&apos;s key, a colon, its secret).</source>
        <translation>キーリングの EPO のキーが
KEY:SECRET の形ではありません。
（OPS アプリケーションのキー、コロン、
シークレットの順に書きます）</translation>
    </message>
    <message>
        <source>The EPO key in the desktop&apos;s keyring holds a control character; it must be KEY:SECRET.</source>
        <translation>キーリングの EPO のキーに
制御文字が含まれています。
KEY:SECRET の形にしてください。</translation>
    </message>
    <message>
        <source>%1 Failed to connect, the EPO&apos;s certificate could not be verified: %2.</source>
        <translation>%1：接続できませんでした。
EPO の証明書を検証できませんでした（%2）。</translation>
    </message>
    <message>
        <source>%1 Failed to connect, the EPO&apos;s certificate could not be verified.</source>
        <translation>%1：接続できませんでした。
EPO の証明書を検証できませんでした。</translation>
    </message>
    <message>
        <source>The credentials file %1 is a symbolic link: give the file itself to --ops-credentials.</source>
        <translation>次のキーのファイルはシンボリックリンクです：
%1
--ops-credentials には
ファイルそのものを指定してください。</translation>
    </message>
    <message>
        <source>Cannot open the credentials file %1: %2.</source>
        <translation>次のキーのファイルを開けません：
%1
%2。</translation>
    </message>
    <message>
        <source>Cannot read the credentials file %1: %2.</source>
        <translation>次のキーのファイルを読めません：
%1
%2。</translation>
    </message>
    <message>
        <source>The credentials file %1 is not a regular file.</source>
        <translation>キーのファイルが通常のファイルではありません：
%1</translation>
    </message>
    <message>
        <source>The first line of the credentials file %1 is not KEY:SECRET (your OPS application&apos;s key, a colon, its secret).</source>
        <translation>次のキーのファイルの 1 行目が
KEY:SECRET の形ではありません：
%1
（OPS アプリケーションのキー、コロン、
シークレットの順に書きます）</translation>
    </message>
    <message>
        <source>The first line of the credentials file %1 holds a control character; it must be KEY:SECRET.</source>
        <translation>次のキーのファイルの 1 行目に
制御文字が含まれています：
%1
KEY:SECRET の形にしてください。</translation>
    </message>
    <message>
        <source>%1 takes an http or https address, not &apos;%2&apos;.</source>
        <translation>%1 には
http または https のアドレスを指定してください。
&apos;%2&apos; は使えません。</translation>
    </message>
    <message>
        <source>Cannot read the CA file %1 of %2: %3.</source>
        <translation>%2 の CA ファイル
%1 を読めません。
%3。</translation>
    </message>
    <message>
        <source>The CA file %1 of %2 holds no certificate in PEM form (-----BEGIN CERTIFICATE-----).</source>
        <translation>%2 の CA ファイル
%1 に
PEM 形式の証明書がありません
（-----BEGIN CERTIFICATE-----）。</translation>
    </message>
    <message>
        <source>The CA file %1 of %2 is too big: with the system&apos;s authorities it passes the 8,000,000 bytes that libcurl takes.</source>
        <translation>%2 の CA ファイル
%1 は大きすぎます。
システムの認証局と合わせると、
libcurl が扱える 8,000,000 バイトを超えます。</translation>
    </message>
    <message>
        <source>Plain http would send the EPO key and secret unencrypted across the network: give %1 an https address (plain http goes only to a loopback address such as 127.0.0.1).</source>
        <translation>http では、EPO のキーとシークレットが
暗号化されずにネットワークを流れます。
%1 には
https のアドレスを指定してください。
（http は 127.0.0.1 などの
ループバックアドレスにだけ使えます）</translation>
    </message>
    <message>
        <source>Plain http through a proxy elsewhere would send the EPO key and secret unencrypted across the network: give %1 an https address (plain http goes only through a proxy at a loopback address such as 127.0.0.1).</source>
        <translation>ほかのマシンのプロキシを通す http では、
EPO のキーとシークレットが
暗号化されずにネットワークを流れます。
%1 には
https のアドレスを指定してください。
（http は 127.0.0.1 などの
ループバックアドレスのプロキシを
通すときにだけ使えます）</translation>
    </message>
    <message>
        <source>%1 Failed to connect, please check the network.</source>
        <translation>%1：サーバーに接続できませんでした。
ネットワークの設定を確認してください。</translation>
    </message>
    <message>
        <source>%1 Failed to connect, the proxy asks for a login.</source>
        <translation>%1：接続できませんでした。
プロキシサーバーがログインを求めています。</translation>
    </message>
    <message>
        <source>%1 Server Error, please try later.</source>
        <translation>%1：サーバーエラーが発生しました。
しばらくしてから再度お試しください。</translation>
    </message>
    <message>
        <source>the first line of %1</source>
        <translation>%1（1 行目）</translation>
    </message>
    <message>
        <source>%1 (%2)</source>
        <translation>%1（%2）</translation>
    </message>
    <message>
        <source>%1 Failed to save PDF, please check the save path.</source>
        <translation>%1 の PDF を保存できませんでした。
保存先を確認してください。</translation>
    </message>
    <message>
        <source>%1 %2</source>
        <translation>%1：
%2</translation>
    </message>
    <message>
        <source>No access token from the EPO: the EPO&apos;s certificate could not be verified: %1.</source>
        <translation>EPO からアクセストークンを取得できませんでした。
EPO のサーバー証明書を検証できません：%1</translation>
    </message>
    <message>
        <source>No access token from the EPO: the EPO&apos;s certificate could not be verified.</source>
        <translation>EPO からアクセストークンを取得できませんでした。
EPO のサーバー証明書を検証できません。</translation>
    </message>
    <message>
        <source>No access token from the EPO:%1</source>
        <translation>EPO からアクセストークンを取得できませんでした。
%1</translation>
    </message>
    <message>
        <source>No access token from the EPO: its answer holds no token.</source>
        <translation>EPO からアクセストークンを取得できませんでした。
応答にトークンが含まれていません。</translation>
    </message>
    <message>
        <source>No access token from the EPO: %1 is used up.</source>
        <translation>EPO からアクセストークンを取得できませんでした。
%1を使い切りました。</translation>
    </message>
    <message>
        <source>No access token from the EPO: its token service answered %1.</source>
        <translation>EPO からアクセストークンを取得できませんでした。
トークンサービスが
ステータス %1 を返しました。</translation>
    </message>
    <message>
        <source>No key for the EPO&apos;s Open Patent Services: set QUILLMERE_OPS_KEY and QUILLMERE_OPS_SECRET to your OPS application&apos;s key and secret, or give --ops-credentials FILE whose first line is KEY:SECRET.</source>
        <translation>EPO Open Patent Services のキーがありません。
QUILLMERE_OPS_KEY と QUILLMERE_OPS_SECRET に
OPS アプリケーションのキーとシークレットを設定するか、
1 行目が KEY:SECRET のファイルを --ops-credentials FILE で指定してください。</translation>
    </message>
    <message>
        <source>%1 is not set: set QUILLMERE_OPS_KEY and QUILLMERE_OPS_SECRET to your OPS application&apos;s key and secret, or give --ops-credentials FILE whose first line is KEY:SECRET.</source>
        <translation>%1 が設定されていません。
QUILLMERE_OPS_KEY と QUILLMERE_OPS_SECRET に
OPS アプリケーションのキーとシークレットを設定するか、
1 行目が KEY:SECRET のファイルを --ops-credentials FILE で指定してください。</translation>
    </message>
    <message>
        <source>QUILLMERE_OPS_KEY or QUILLMERE_OPS_SECRET holds a control character: set QUILLMERE_OPS_KEY and QUILLMERE_OPS_SECRET to your OPS application&apos;s key and secret, or give --ops-credentials FILE whose first line is KEY:SECRET.</source>
        <translation>QUILLMERE_OPS_KEY または QUILLMERE_OPS_SECRET に
制御文字が含まれています。
QUILLMERE_OPS_KEY と QUILLMERE_OPS_SECRET に
OPS アプリケーションのキーとシークレットを設定するか、
1 行目が KEY:SECRET のファイルを --ops-credentials FILE で指定してください。</translation>
    </message>
    <message>
        <source>The credentials file %1 can be read by its group or by others: make it yours alone with chmod 600 %1.</source>
        <translation>次のキーのファイルは、
グループや他のユーザーも読めます：
%1
chmod 600 %1 で、
自分だけが読めるようにしてください。</translation>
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
        <translation>ウェブブラウザーが見つからないため、
オンラインヘルプを開けませんでした。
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
